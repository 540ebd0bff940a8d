// Reading a 100,000-row packet of the pay concepts layout against pugixml's bare parse of the same
// bytes (load the buffer, walk every ROW attribute). Prints the ratio; the goal is at most 2.
#include "platform/db/DataPacketReader.h"
#include "platform/db/DataPacketWriter.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

constexpr int Employees = 5000;
constexpr int ConceptsPerEmployee = 20;

QByteArray ConceptsPacket() {
    static const QString descriptions[] = {u"Sueldo básico"_s, u"Auxilio de transporte"_s, u"Horas extra diurnas"_s,
                                           u"Aporte salud"_s, u"Aporte pensión"_s, u"Retención en la fuente"_s,
                                           u"Bonificación por año"_s, u"Préstamo compañía"_s};
    TDataPacket packet;
    packet.Fields = {{u"EMPRESA"_s, ftSmallint},       {u"EMPLEADO"_s, ftFloat},   {u"CONTRATO"_s, ftString, 12},
                     {u"DESCRIPCION"_s, ftString, 80}, {u"CANTIDAD"_s, ftInteger}, {u"DEVENGADO"_s, ftFloat},
                     {u"DEDUCIDO"_s, ftFloat},         {u"SALDO"_s, ftFloat},      {u"TIPOCONCEPTO"_s, ftString, 1}};
    packet.SetParam(u"LCID"_s, u"3082"_s);
    for (int e = 0; e < Employees; ++e)
        for (int c = 0; c < ConceptsPerEmployee; ++c) {
            const bool earning = c % 3 != 2;
            const double amount = 1000.0 + (e * 37 + c * 101) % 900000 + (c % 4) * 0.25;
            packet.Rows.push_back({rsUnmodified,
                                   {Variant(qint16(1 + e % 3)), Variant(80000000.0 + e),
                                    Variant(QString::number(e % 97) + u"A"_s), Variant(descriptions[c % 8]),
                                    Variant(qint32(c % 31)), Variant(earning ? amount : 0.0),
                                    Variant(earning ? 0.0 : amount), Variant(c % 5 == 0 ? amount * 3 : 0.0),
                                    Variant(earning ? u"I"_s : u"D"_s)}});
        }
    return WriteDataPacket(packet);
}

const QByteArray& Packet() {
    static const QByteArray xml = ConceptsPacket();
    return xml;
}

void BM_PugixmlBareParse(benchmark::State& state) {
    const QByteArray& xml = Packet();
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(xml.constData(), size_t(xml.size()));
        size_t bytes = 0;
        for (const pugi::xml_node& row : doc.document_element().child("ROWDATA").children("ROW"))
            for (const pugi::xml_attribute& a : row.attributes()) bytes += std::strlen(a.value());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_PugixmlBareParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadDataPacket(benchmark::State& state) {
    const QByteArray& xml = Packet();
    for (auto _ : state) {
        TDataPacket packet = ReadDataPacket(xml);
        benchmark::DoNotOptimize(packet.Rows.data());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_ReadDataPacket)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WriteDataPacket(benchmark::State& state) {
    const TDataPacket packet = ReadDataPacket(Packet());
    for (auto _ : state) benchmark::DoNotOptimize(WriteDataPacket(packet).size());
}
BENCHMARK(BM_WriteDataPacket)->Unit(benchmark::kMillisecond);

// Keeps the median time of every benchmark for the ratio (a shared machine makes the mean noisy).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("packet: %d rows, %lld bytes\n", Employees * ConceptsPerEmployee, qlonglong(Packet().size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.Times["BM_PugixmlBareParse"], ours = reporter.Times["BM_ReadDataPacket"];
    if (bare > 0 && ours > 0)
        std::printf("read / bare parse: %.2f (medians; goal: at most 2)\n", ours / bare);
    benchmark::Shutdown();
    return 0;
}

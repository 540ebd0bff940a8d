// Reading a 100,000-row packet of the pay concepts layout against pugixml's bare parse of the same
// bytes (load the buffer, walk every ROW attribute). Prints the ratio; the goal is at most 2.
#include "platform/db/DataPacketReader.h"
#include "platform/db/DataPacketWriter.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

constexpr int Employees = 5000;
constexpr int ConceptsPerEmployee = 20;

QByteArray ConceptsPacket() {
    static const QString descriptions[] = {u"Sueldo básico"_s, u"Auxilio de transporte"_s, u"Horas extra diurnas"_s,
                                           u"Aporte salud"_s, u"Aporte pensión"_s, u"Retención en la fuente"_s,
                                           u"Bonificación por año"_s, u"Préstamo compañía"_s};
    TDataPacket packet({{u"EMPRESA"_s, ftSmallint},       {u"EMPLEADO"_s, ftFloat},   {u"CONTRATO"_s, ftString, 12},
                        {u"DESCRIPCION"_s, ftString, 80}, {u"CANTIDAD"_s, ftInteger}, {u"DEVENGADO"_s, ftFloat},
                        {u"DEDUCIDO"_s, ftFloat},         {u"SALDO"_s, ftFloat},      {u"TIPOCONCEPTO"_s, ftString, 1}});
    packet.SetParam(u"LCID"_s, u"3082"_s);
    for (int e = 0; e < Employees; ++e)
        for (int c = 0; c < ConceptsPerEmployee; ++c) {
            const bool earning = c % 3 != 2;
            const double amount = 1000.0 + (e * 37 + c * 101) % 900000 + (c % 4) * 0.25;
            packet.AppendRow(rsUnmodified,
                             {Variant(short(1 + e % 3)), Variant(80000000.0 + e), Variant(QString::number(e % 97) + u"A"_s),
                              Variant(descriptions[c % 8]), Variant(c % 31), Variant(earning ? amount : 0.0),
                              Variant(earning ? 0.0 : amount), Variant(c % 5 == 0 ? amount * 3 : 0.0),
                              Variant(earning ? u"I"_s : u"D"_s)});
        }
    return WriteDataPacket(packet);
}

const QByteArray& Packet() {
    static const QByteArray xml = ConceptsPacket();
    return xml;
}

// The peer: pugixml's parse of the packet and a walk over every attribute of every ROW.
size_t BareParse(const QByteArray& xml) {
    pugi::xml_document doc;
    doc.load_buffer(xml.constData(), size_t(xml.size()));
    size_t bytes = 0;
    for (const pugi::xml_node& row : doc.document_element().child("ROWDATA").children("ROW"))
        for (const pugi::xml_attribute& a : row.attributes()) bytes += std::strlen(a.value());
    return bytes;
}

size_t Read(const QByteArray& xml) { return ReadDataPacket(xml).RowCount(); }

void BM_PugixmlBareParse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BareParse(Packet()));
    state.SetBytesProcessed(state.iterations() * Packet().size());
}
BENCHMARK(BM_PugixmlBareParse)->Unit(benchmark::kMillisecond);

void BM_ReadDataPacket(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Read(Packet()));
    state.SetBytesProcessed(state.iterations() * Packet().size());
}
BENCHMARK(BM_ReadDataPacket)->Unit(benchmark::kMillisecond);

void BM_WriteDataPacket(benchmark::State& state) {
    const TDataPacket packet = ReadDataPacket(Packet());
    for (auto _ : state) benchmark::DoNotOptimize(WriteDataPacket(packet).size());
}
BENCHMARK(BM_WriteDataPacket)->Unit(benchmark::kMillisecond);

template <class F>
double Seconds(F f) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f(Packet()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("packet: %d rows, %lld bytes\n", Employees * ConceptsPerEmployee, qlonglong(Packet().size()));
    benchmark::RunSpecifiedBenchmarks();
    // The ratio from alternating runs, best of each: the least disturbed by other load on the machine.
    double bare = 1e9, ours = 1e9;
    for (int i = 0; i < 9; ++i) {
        bare = std::min(bare, Seconds(BareParse));
        ours = std::min(ours, Seconds(Read));
    }
    std::printf("read %.1f ms, bare parse %.1f ms: ratio %.2f (best of 9 alternating runs; goal: at most 2)\n",
                ours * 1e3, bare * 1e3, ours / bare);
    benchmark::Shutdown();
    return 0;
}

// A client dataset over a 100,000-row packet of the pay concepts layout: loading it against
// reading the packet alone, and the per-employee filter walk of the pay-slip report for 2,500 and
// 5,000 employees. Prints both ratios; the goals are a load close to the read and linear growth
// (twice the employees at most 2.2 times the time).
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacketReader.h"
#include "platform/db/DataPacketWriter.h"
#include "platform/rtl/SysUtils.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

constexpr int Employees = 5000;
constexpr int ConceptsPerEmployee = 20;

struct TEmployee {
    short Company;
    double Id;
    QString Contract;
};

TEmployee EmployeeOf(int E) { return {short(1 + E % 3), 80000000.0 + E, QString::number(E % 97) + u"A"_s}; }

const QByteArray& Packet() {
    static const QByteArray xml = [] {
        TDataPacket packet({{u"EMPRESA"_s, ftSmallint},       {u"EMPLEADO"_s, ftFloat},   {u"CONTRATO"_s, ftString, 12},
                         {u"DESCRIPCION"_s, ftString, 80}, {u"CANTIDAD"_s, ftInteger}, {u"DEVENGADO"_s, ftFloat},
                         {u"DEDUCIDO"_s, ftFloat},         {u"SALDO"_s, ftFloat},      {u"TIPOCONCEPTO"_s, ftString, 1}});
        // Concepts arrive grouped by concept, not by employee, so no employee's rows are adjacent.
        for (int c = 0; c < ConceptsPerEmployee; ++c)
            for (int e = 0; e < Employees; ++e) {
                const TEmployee emp = EmployeeOf(e);
                const double amount = 1000.0 + (e * 37 + c * 101) % 900000;
                packet.AppendRow(rsUnmodified, {emp.Company, emp.Id, emp.Contract, u"Concepto %1"_s.arg(c), c,
                                                amount, 0.0, 0.0, c % 3 ? u"I"_s : u"D"_s});
            }
        return WriteDataPacket(packet);
    }();
    return xml;
}

void BM_ReadPacket(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadDataPacket(Packet()).RowCount());
}
BENCHMARK(BM_ReadPacket)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadDataSet(benchmark::State& state) {
    for (auto _ : state) {
        auto ds = std::make_unique<TClientDataSet>(nullptr);
        ds->SetDataPacket(ReadDataPacket(Packet()));
        benchmark::DoNotOptimize(ds->RecordCount());
        state.PauseTiming();  // freeing is not loading
        ds.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDataSet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the report's detail band does once per employee: filter, then read every concept.
void BM_FilterWalk(benchmark::State& state) {
    TClientDataSet ds(nullptr);
    ds.SetDataPacket(ReadDataPacket(Packet()));
    const int employees = int(state.range(0));
    for (auto _ : state) {
        double total = 0;
        for (int e = 0; e < employees; ++e) {
            const TEmployee emp = EmployeeOf(e);
            ds.SetFilter(u"EMPRESA = %1 AND EMPLEADO = %2 AND CONTRATO = %3"_s.arg(emp.Company)
                             .arg(QString::number(emp.Id, 'g', 17), QuotedStr(emp.Contract)));
            ds.SetFiltered(true);
            for (ds.First(); !ds.Eof(); ds.Next())
                total += ds.FieldByName(u"DEVENGADO"_s)->AsFloat();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_FilterWalk)->Arg(Employees / 2)->Arg(Employees)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Times[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] = run.GetAdjustedRealTime();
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
    auto& t = reporter.Times;
    if (t["BM_ReadPacket"] > 0)
        std::printf("dataset load / packet read: %.2f (medians)\n", t["BM_LoadDataSet"] / t["BM_ReadPacket"]);
    const double half = t["BM_FilterWalk/2500"], full = t["BM_FilterWalk/5000"];
    if (half > 0)
        std::printf("filter walk, 5000 / 2500 employees: %.2f (goal: at most 2.2)\n", full / half);
    benchmark::Shutdown();
    return 0;
}

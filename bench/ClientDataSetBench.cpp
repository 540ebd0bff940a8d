// A client dataset over a 100,000-row packet of the pay concepts layout: loading it (Data set from the
// packet's bytes: parse, typed values, records ready to navigate) against pugixml's bare parse of the
// same bytes, and the per-employee filter walk of the pay-slip report for 2,500 and 5,000 employees.
// Prints both ratios; the goals are a load at most 2 times the parse and linear growth (twice the
// employees at most 2.2 times the time).
#include "ConceptsPacket.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/SysUtils.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace vcl;
using namespace Qt::StringLiterals;
using concepts::Packet;

namespace {

// Data holds the packet's bytes one character per byte.
const Variant& PacketData() {
    static const Variant data = Variant::FromString(QString::fromLatin1(Packet()), varString);
    return data;
}

std::unique_ptr<TClientDataSet> Loaded() {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->SetData(PacketData());
    return ds;
}

void BM_LoadDataSet(benchmark::State& state) {
    for (auto _ : state) {
        auto ds = Loaded();
        benchmark::DoNotOptimize(ds->RecordCount());
        state.PauseTiming();  // freeing is not loading
        ds.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDataSet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the report's detail band does once per employee: filter, then read every concept.
void BM_FilterWalk(benchmark::State& state) {
    const auto ds = Loaded();
    const int employees = int(state.range(0));
    for (auto _ : state) {
        double total = 0;
        for (int e = 0; e < employees; ++e) {
            const concepts::TEmployee emp = concepts::EmployeeOf(e);
            ds->SetFilter(u"EMPRESA = %1 AND EMPLEADO = %2 AND CONTRATO = %3"_s.arg(emp.Company)
                              .arg(QString::number(emp.Id, 'g', 17), QuotedStr(emp.Contract)));
            ds->SetFiltered(true);
            for (ds->First(); !ds->Eof(); ds->Next())
                total += ds->FieldByName(u"DEVENGADO"_s)->AsFloat();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_FilterWalk)
    ->Arg(concepts::Employees / 2)
    ->Arg(concepts::Employees)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Times[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times;
};

double SecondsOfLoad() {
    const auto start = std::chrono::steady_clock::now();
    const auto ds = Loaded();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(ds->RecordCount());
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    // Freed datasets stay in the heap: otherwise the allocator hands the memory of every load back to
    // the system and the next one pays page faults for all of it, which the parse, with less memory,
    // does not.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    std::printf("packet: %d rows, %lld bytes\n", concepts::Employees * concepts::ConceptsPerEmployee,
                qlonglong(Packet().size()));
    PacketData();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto [load, bare] = concepts::BestOfAlternating(9, SecondsOfLoad, concepts::SecondsOfBareParse);
    std::printf("dataset load %.1f ms, bare parse %.1f ms: ratio %.2f (best of 9 alternating runs; goal: at most 2)\n",
                load * 1e3, bare * 1e3, load / bare);
    const double half = reporter.Times["BM_FilterWalk/2500"], full = reporter.Times["BM_FilterWalk/5000"];
    if (half > 0)
        std::printf("filter walk, 5000 / 2500 employees: %.2f (goal: at most 2.2)\n", full / half);
    benchmark::Shutdown();
    return 0;
}

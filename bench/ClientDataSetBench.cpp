// A client dataset over a 100,000-row packet of the pay concepts layout: loading it (Data set from the
// packet's bytes: parse, typed values, records ready to navigate) against pugixml's bare parse of the
// same bytes, warm (best of alternating runs in this process) and cold (each the first in a fresh
// process); and the per-employee filter walk of the pay-slip report over packets of 2,500, 5,000 and
// 10,000 employees (best of alternating rounds), the filter's index built inside the timing. Prints
// the ratios; the goals are a load at most 1.5 times the parse, cold and warm, and linear growth
// (twice the employees at most 2.1 times the time). No allocator tuning: the product does none.
//   bench_clientdataset [benchmark options]
#include "ConceptsPacket.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <array>
#include <memory>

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

// What the report's detail band does once per employee: filter, then read every concept. The
// dataset is freshly loaded, so the filter's index is built inside the timing.
double SecondsOfWalk(const Variant& Data, int Employees) {
    TClientDataSet ds(nullptr);
    ds.SetData(Data);
    const auto start = std::chrono::steady_clock::now();
    double total = 0;
    for (int e = 0; e < Employees; ++e) {
        const concepts::TEmployee emp = concepts::EmployeeOf(e);
        ds.SetFilter(u"EMPRESA = %1 AND EMPLEADO = %2 AND CONTRATO = %3"_s.arg(emp.Company)
                         .arg(QString::number(emp.Id, 'g', 17), QuotedStr(emp.Contract)));
        ds.SetFiltered(true);
        for (ds.First(); !ds.Eof(); ds.Next())
            total += ds.FieldByName(u"DEVENGADO"_s)->AsFloat();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(total);
    return seconds;
}

// Best times of the walk over 2,500, 5,000 and 10,000 employees, the sizes alternating round by round.
std::array<double, 3> BestWalks(int Rounds) {
    const std::array<int, 3> sizes{concepts::Employees / 2, concepts::Employees, concepts::Employees * 2};
    std::array<Variant, 3> data;
    for (size_t i = 0; i < sizes.size(); ++i)
        data[i] = Variant::FromString(QString::fromLatin1(concepts::MakePacket(sizes[i])), varString);
    std::array<double, 3> best{1e9, 1e9, 1e9};
    for (int round = 0; round < Rounds; ++round)
        for (size_t i = 0; i < sizes.size(); ++i)
            best[i] = std::min(best[i], SecondsOfWalk(data[i], sizes[i]));
    return best;
}

double SecondsOfLoad() {
    const auto start = std::chrono::steady_clock::now();
    const auto ds = Loaded();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(ds->RecordCount());
    return seconds;
}

// Seconds of the first load, or of the first parse, in a fresh process (this program run with
// --cold-load or --cold-parse).
double ColdSeconds(const char* Program, const char* Which) {
    QProcess child;
    child.start(QString::fromLocal8Bit(Program), {QString::fromLatin1(Which)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) qFatal("%s %s failed", Program, Which);
    return child.readAllStandardOutput().trimmed().toDouble();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--cold-load") == 0 || std::strcmp(argv[1], "--cold-parse") == 0)) {
        Packet();
        PacketData();
        std::printf("%.9f\n", std::strcmp(argv[1], "--cold-load") == 0 ? SecondsOfLoad() : concepts::SecondsOfBareParse());
        return 0;
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("packet: %d rows, %lld bytes\n", concepts::Employees * concepts::ConceptsPerEmployee,
                qlonglong(Packet().size()));
    PacketData();
    benchmark::RunSpecifiedBenchmarks();
    const auto [load, bare] = concepts::BestOfAlternating(9, SecondsOfLoad, concepts::SecondsOfBareParse);
    std::printf("warm: dataset load %.1f ms, bare parse %.1f ms: ratio %.2f (best of 9 alternating runs; goal: at most 1.5)\n",
                load * 1e3, bare * 1e3, load / bare);
    const auto [coldLoad, coldBare] = concepts::BestOfAlternating(
        5, [&] { return ColdSeconds(argv[0], "--cold-load"); }, [&] { return ColdSeconds(argv[0], "--cold-parse"); });
    std::printf("cold: dataset load %.1f ms, bare parse %.1f ms: ratio %.2f (best of 5 fresh processes each; goal: at most 1.5)\n",
                coldLoad * 1e3, coldBare * 1e3, coldLoad / coldBare);
    const auto [quarter, half, full] = BestWalks(5);
    std::printf("filter walk, index built inside: 2500 employees %.1f ms, 5000 %.1f ms, 10000 %.1f ms; "
                "5000 / 2500 %.2f, 10000 / 5000 %.2f (best of 5 alternating rounds; goal: at most 2.1)\n",
                quarter * 1e3, half * 1e3, full * 1e3, half / quarter, full / half);
    benchmark::Shutdown();
    return 0;
}

// Reading and writing a 100,000-row packet of the pay concepts layout, and reading against pugixml's
// bare parse of the same bytes. Prints the read / parse ratio, the share of a dataset load that is the
// packet reader's.
#include "ConceptsPacket.h"
#include "platform/db/DataPacketReader.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace vcl;
using concepts::Packet;

namespace {

void BM_PugixmlBareParse(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(concepts::BareParse(doc, Packet()));
    }
    state.SetBytesProcessed(state.iterations() * Packet().size());
}
BENCHMARK(BM_PugixmlBareParse)->Unit(benchmark::kMillisecond);

void BM_ReadDataPacket(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadDataPacket(Packet()).RowCount());
    state.SetBytesProcessed(state.iterations() * Packet().size());
}
BENCHMARK(BM_ReadDataPacket)->Unit(benchmark::kMillisecond);

void BM_WriteDataPacket(benchmark::State& state) {
    const TDataPacket packet = ReadDataPacket(Packet());
    for (auto _ : state) benchmark::DoNotOptimize(WriteDataPacket(packet).size());
}
BENCHMARK(BM_WriteDataPacket)->Unit(benchmark::kMillisecond);

double SecondsOfRead() {
    const auto start = std::chrono::steady_clock::now();
    const TDataPacket packet = ReadDataPacket(Packet());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(packet.RowCount());
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("packet: %lld bytes\n", qlonglong(Packet().size()));
    benchmark::RunSpecifiedBenchmarks();
    const auto [ours, bare] = concepts::BestOfAlternating(9, SecondsOfRead, concepts::SecondsOfBareParse);
    std::printf("packet read %.1f ms, bare parse %.1f ms: ratio %.2f (best of 9 alternating runs)\n", ours * 1e3,
                bare * 1e3, ours / bare);
    benchmark::Shutdown();
    return 0;
}

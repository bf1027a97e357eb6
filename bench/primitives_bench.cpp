// Build time of the icosphere's data at the levels the planet uses: 28 for the
// terrain, water and atmosphere (built three times at start-up), 14 for a moon.
#include <benchmark/benchmark.h>

#include "tarnveld/primitives.hpp"

namespace {

void icosphereData(benchmark::State& state) {
    const int levels = int(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(tarnveld::icosphereData(2.0f, levels));
    state.counters["vertices"] = double(60 * levels * levels);
}

}  // namespace

BENCHMARK(icosphereData)->Arg(28)->Arg(14)->Unit(benchmark::kMillisecond);

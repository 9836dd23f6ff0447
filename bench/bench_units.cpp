#include <benchmark/benchmark.h>

#include "core/units.h"

static void BM_ParseLengthMillimetre(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseLength(luMillimetre, "2800.5"));
}
BENCHMARK(BM_ParseLengthMillimetre);

static void BM_ParseLengthFeetInch(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseLength(luFeetInchFraction, "8' 2 1/2\""));
}
BENCHMARK(BM_ParseLengthFeetInch);

static void BM_FormatLengthFraction(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatLength(24892, luFeetInchFraction, 2));
}
BENCHMARK(BM_FormatLengthFraction);

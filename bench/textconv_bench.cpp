#include <benchmark/benchmark.h>

#include <string>

#include "platform/textconv.h"

namespace {

std::wstring SampleText()
{
    std::wstring s;
    for (int i = 0; i < 64; ++i)
        s += L"Agent 42 paused \u00e9t\u00e9 \u20ac \u0141\u00f3d\u017a ";
    return s;
}

void BM_WideToUtf8(benchmark::State& state)
{
    std::wstring text = SampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::WideToUtf8(text));
    state.SetBytesProcessed(state.iterations() * text.size() * sizeof(wchar_t));
}
BENCHMARK(BM_WideToUtf8);

void BM_WideToUtf16LE(benchmark::State& state)
{
    std::wstring text = SampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::WideToUtf16LE(text));
    state.SetBytesProcessed(state.iterations() * text.size() * sizeof(wchar_t));
}
BENCHMARK(BM_WideToUtf16LE);

}  // namespace

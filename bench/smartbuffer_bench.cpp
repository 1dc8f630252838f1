// The byte buffer every message body goes through, side by side with a plain
// std::vector<uint8_t> doing the same work: a message of small fields (an int,
// a double, a 32-byte block) written 1000 times and read back, and one bulk
// copy of 1 MiB. "bytes_per_second" is comparable across the pairs; the
// vector is the ceiling. BM_SmartBufferPairs runs both sides alternately in
// one benchmark for the "smartbuffer-small" and "smartbuffer-bulk" ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "baselib/buffers/smartbuffer.h"
#include "ratios.h"

namespace {

constexpr int kFields = 1000;
constexpr int kBlock = 32;
constexpr int kFieldBytes = static_cast<int>(sizeof(int) + sizeof(double)) + kBlock;
constexpr int kBulk = 1 << 20;

void SmartBufferFields()
{
    unsigned char block[kBlock] = {1, 2, 3};
    {
        CSmartBuffer buffer;
        for (int i = 0; i < kFields; ++i) {
            buffer.Write(i);
            buffer.Write(i * 0.5);
            buffer.Write(block, kBlock);
        }
        long long sum = 0;
        for (int i = 0; i < kFields; ++i) {
            int value = 0;
            double real = 0;
            unsigned char back[kBlock];
            buffer.Read(reinterpret_cast<unsigned char*>(&value), sizeof value);
            buffer.Read(reinterpret_cast<unsigned char*>(&real), sizeof real);
            buffer.Read(back, kBlock);
            sum += value + back[1];
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SmartBufferFields(benchmark::State& state)
{
    for (auto _ : state)
        SmartBufferFields();
    state.SetBytesProcessed(state.iterations() * kFields * kFieldBytes * 2);
}
BENCHMARK(BM_SmartBufferFields);

template <class T>
void Append(std::vector<std::uint8_t>& bytes, const T& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

void VectorFields()
{
    unsigned char block[kBlock] = {1, 2, 3};
    {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(4096);
        for (int i = 0; i < kFields; ++i) {
            Append(bytes, i);
            Append(bytes, i * 0.5);
            bytes.insert(bytes.end(), block, block + kBlock);
        }
        long long sum = 0;
        std::size_t at = 0;
        for (int i = 0; i < kFields; ++i) {
            int value = 0;
            double real = 0;
            unsigned char back[kBlock];
            std::memcpy(&value, bytes.data() + at, sizeof value);
            at += sizeof value;
            std::memcpy(&real, bytes.data() + at, sizeof real);
            at += sizeof real;
            std::memcpy(back, bytes.data() + at, kBlock);
            at += kBlock;
            sum += value + back[1];
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_VectorFields(benchmark::State& state)
{
    for (auto _ : state)
        VectorFields();
    state.SetBytesProcessed(state.iterations() * kFields * kFieldBytes * 2);
}
BENCHMARK(BM_VectorFields);

void SmartBufferBulk(const std::vector<unsigned char>& source, std::vector<unsigned char>& target)
{
    CSmartBuffer buffer;
    buffer.Write(source.data(), kBulk);
    buffer.Read(target.data(), kBulk);
    benchmark::DoNotOptimize(target.data());
}

void BM_SmartBufferBulk(benchmark::State& state)
{
    std::vector<unsigned char> source(kBulk, 7);
    std::vector<unsigned char> target(kBulk);
    for (auto _ : state)
        SmartBufferBulk(source, target);
    state.SetBytesProcessed(state.iterations() * kBulk * 2);
}
BENCHMARK(BM_SmartBufferBulk);

void VectorBulk(const std::vector<unsigned char>& source, std::vector<unsigned char>& target)
{
    std::vector<std::uint8_t> bytes;
    bytes.insert(bytes.end(), source.begin(), source.end());
    std::memcpy(target.data(), bytes.data(), kBulk);
    benchmark::DoNotOptimize(target.data());
}

void BM_VectorBulk(benchmark::State& state)
{
    std::vector<unsigned char> source(kBulk, 7);
    std::vector<unsigned char> target(kBulk);
    for (auto _ : state)
        VectorBulk(source, target);
    state.SetBytesProcessed(state.iterations() * kBulk * 2);
}
BENCHMARK(BM_VectorBulk);

template <class F>
double Seconds(int repeats, F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both sides alternately on the same work, one run of each per iteration.
void BM_SmartBufferPairs(benchmark::State& state)
{
    std::vector<unsigned char> source(kBulk, 7);
    std::vector<unsigned char> target(kBulk);
    qorbench::RatioPair small("smartbuffer-small");
    qorbench::RatioPair bulk("smartbuffer-bulk");
    for (auto _ : state) {
        small.Add(Seconds(2000, SmartBufferFields), Seconds(2000, VectorFields));
        bulk.Add(Seconds(50, [&] { SmartBufferBulk(source, target); }),
                 Seconds(50, [&] { VectorBulk(source, target); }));
    }
    state.counters["ratio_small"] = small.Median();
    state.counters["ratio_bulk"] = bulk.Median();
}
BENCHMARK(BM_SmartBufferPairs)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

// The byte buffer every message body goes through, side by side with a plain
// std::vector<uint8_t> doing the same work: a message of small fields (an int,
// a double, a 32-byte block) written 1000 times and read back, and one bulk
// copy of 1 MiB. "bytes_per_second" is comparable across the pairs; the
// vector is the ceiling.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "baselib/buffers/smartbuffer.h"

namespace {

constexpr int kFields = 1000;
constexpr int kBlock = 32;
constexpr int kFieldBytes = static_cast<int>(sizeof(int) + sizeof(double)) + kBlock;
constexpr int kBulk = 1 << 20;

void BM_SmartBufferFields(benchmark::State& state)
{
    unsigned char block[kBlock] = {1, 2, 3};
    for (auto _ : state) {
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
    state.SetBytesProcessed(state.iterations() * kFields * kFieldBytes * 2);
}
BENCHMARK(BM_SmartBufferFields);

template <class T>
void Append(std::vector<std::uint8_t>& bytes, const T& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

void BM_VectorFields(benchmark::State& state)
{
    unsigned char block[kBlock] = {1, 2, 3};
    for (auto _ : state) {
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
    state.SetBytesProcessed(state.iterations() * kFields * kFieldBytes * 2);
}
BENCHMARK(BM_VectorFields);

void BM_SmartBufferBulk(benchmark::State& state)
{
    std::vector<unsigned char> source(kBulk, 7);
    std::vector<unsigned char> target(kBulk);
    for (auto _ : state) {
        CSmartBuffer buffer;
        buffer.Write(source.data(), kBulk);
        buffer.Read(target.data(), kBulk);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * kBulk * 2);
}
BENCHMARK(BM_SmartBufferBulk);

void BM_VectorBulk(benchmark::State& state)
{
    std::vector<unsigned char> source(kBulk, 7);
    std::vector<unsigned char> target(kBulk);
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        bytes.insert(bytes.end(), source.begin(), source.end());
        std::memcpy(target.data(), bytes.data(), kBulk);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * kBulk * 2);
}
BENCHMARK(BM_VectorBulk);

}  // namespace

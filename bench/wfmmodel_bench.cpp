// The workforce model's bulk archives and keyed look-ups beside their anchors:
// per-interval figures of 50 services over 730 days of 96 intervals written
// and read, against memcpy of the same bytes; and look-ups by id in a search
// array of 10,000 elements, against std::unordered_map.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "bench/ratios.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/core/wfmactivity.h"

namespace {

constexpr int kServices = 50;
constexpr int kIntervals = 730 * 96;
constexpr int kKeys = 10000;

std::vector<boost::intrusive_ptr<CWfmServiceGroupParams>> MakeServices()
{
    std::vector<boost::intrusive_ptr<CWfmServiceGroupParams>> services;
    for (int s = 0; s < kServices; ++s) {
        boost::intrusive_ptr<CWfmServiceGroupParams> p(new CWfmServiceGroupParams);
        for (int i = 0; i < kIntervals; ++i)
            p->SetAvgTalkTimeIn(i, 100.0 + (i % 97));
        services.push_back(p);
    }
    return services;
}

// Writes every service and reads it back; returns the bytes written.
std::size_t ArchiveRoundTrip(const std::vector<boost::intrusive_ptr<CWfmServiceGroupParams>>& services)
{
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store);
        for (const auto& s : services)
            s->SerializeQor(ar);
        ar.Close();
    }
    const auto size = static_cast<std::size_t>(file.GetLength());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    for (int s = 0; s < kServices; ++s) {
        CWfmServiceGroupParams back;
        back.SerializeQor(ar);
        benchmark::DoNotOptimize(back.GetAvgTalkTimeIn(5));
    }
    return size;
}

void MemcpyRoundTrip(const std::vector<char>& source, std::vector<char>& middle, std::vector<char>& target)
{
    std::memcpy(middle.data(), source.data(), source.size());
    std::memcpy(target.data(), middle.data(), middle.size());
    benchmark::DoNotOptimize(target.data());
}

template <class F>
double Seconds(F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WfmBulkFiguresPairs(benchmark::State& state)
{
    const auto services = MakeServices();
    const std::size_t bytes = ArchiveRoundTrip(services);
    std::vector<char> source(bytes, 1), middle(bytes), target(bytes);
    qorbench::RatioPair pair("wfm-bulk-figures");
    for (auto _ : state)
        pair.Add(Seconds([&] { ArchiveRoundTrip(services); }), Seconds([&] { MemcpyRoundTrip(source, middle, target); }));
    state.counters["ratio"] = pair.Median();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes * 2));
}
BENCHMARK(BM_WfmBulkFiguresPairs)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WfmKeyedLookupPairs(benchmark::State& state)
{
    CActivitiesArray list;
    std::unordered_map<int, boost::intrusive_ptr<CActivity>> anchor;
    for (int id = 0; id < kKeys; ++id) {
        boost::intrusive_ptr<CActivity> a(new CActivity(id * 7, L"a", 0));
        list.Add(a);
        anchor[id * 7] = a;
    }
    qorbench::RatioPair pair("wfm-keyed-lookup");
    for (auto _ : state) {
        long found = 0;
        const double ours = Seconds([&] {
            for (int round = 0; round < 20; ++round) {
                for (int id = 0; id < kKeys; ++id) {
                    boost::intrusive_ptr<CActivity> out;
                    found += list.Lookup(id * 7, out);
                }
            }
        });
        const double theirs = Seconds([&] {
            for (int round = 0; round < 20; ++round) {
                for (int id = 0; id < kKeys; ++id)
                    found += anchor.count(id * 7) ? 1 : 0;
            }
        });
        benchmark::DoNotOptimize(found);
        pair.Add(ours, theirs);
    }
    state.counters["ratio"] = pair.Median();
}
BENCHMARK(BM_WfmKeyedLookupPairs)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

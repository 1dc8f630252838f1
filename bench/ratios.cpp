// The benchmark program's main: Google Benchmark's run, then the pairs'
// ratio and cost lines in the order they were first published.
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace qorbench {
namespace {

struct Line {
    std::string kind;
    std::string name;
    double value = 0;
    std::string unit;
};

std::mutex& LinesLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<Line>& Lines()
{
    static std::vector<Line> lines;
    return lines;
}

void Publish(Line line)
{
    std::lock_guard<std::mutex> hold(LinesLock());
    for (Line& existing : Lines()) {
        if (existing.kind == line.kind && existing.name == line.name) {
            existing = std::move(line);
            return;
        }
    }
    Lines().push_back(std::move(line));
}

}  // namespace

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

RatioPair::~RatioPair()
{
    if (!m_ratios.empty())
        PublishRatio(m_name, Median());
}

void RatioPair::Add(double oursTime, double anchorTime)
{
    if (oursTime > 0 && anchorTime > 0)
        m_ratios.push_back(anchorTime / oursTime);
}

double RatioPair::Median() const
{
    return qorbench::Median(m_ratios);
}

void RecordSide(const std::string& pairName, bool ours, double secondsPerUnit)
{
    static std::mutex lock;
    static std::vector<std::pair<std::string, std::pair<double, double>>> sides;
    double oursTime = 0;
    double anchorTime = 0;
    {
        std::lock_guard<std::mutex> hold(lock);
        auto it = std::find_if(sides.begin(), sides.end(), [&](const auto& s) { return s.first == pairName; });
        if (it == sides.end())
            it = sides.insert(sides.end(), {pairName, {0.0, 0.0}});
        (ours ? it->second.first : it->second.second) = secondsPerUnit;
        oursTime = it->second.first;
        anchorTime = it->second.second;
    }
    if (oursTime > 0 && anchorTime > 0)
        PublishRatio(pairName, anchorTime / oursTime);
}

void PublishRatio(const std::string& name, double value)
{
    Publish({"ratio", name, value, {}});
}

void PublishCost(const std::string& name, double value, const std::string& unit)
{
    Publish({"cost", name, value, unit});
}

}  // namespace qorbench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::lock_guard<std::mutex> hold(qorbench::LinesLock());
    for (const auto& line : qorbench::Lines()) {
        if (line.kind == "ratio")
            std::printf("ratio %s %.3f\n", line.name.c_str(), line.value);
        else
            std::printf("cost %s %.6g %s\n", line.name.c_str(), line.value, line.unit.c_str());
    }
    return 0;
}

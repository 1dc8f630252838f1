#pragma once
// Every benchmark pair is printed once more after all benchmarks ran, as one
// line "ratio <pair-name> <value>" that a script can read: the value is ours ÷
// the anchor in throughput (above 1 means ours is faster), the median over the
// pair's runs. Pairs that compare unlike work are not ratios: they are printed
// as "cost <name> <value> <unit>" lines instead.
#include <string>
#include <vector>

namespace qorbench {

// Collects the times both sides took for the same work, run by run.
class RatioPair
{
public:
    explicit RatioPair(std::string name) : m_name(std::move(name)) {}
    RatioPair(const RatioPair&) = delete;
    RatioPair& operator=(const RatioPair&) = delete;
    // Publishes the median when the pair had runs.
    ~RatioPair();

    // One run: the time ours and the anchor took (any one unit for both).
    void Add(double oursTime, double anchorTime);
    // The median of anchor ÷ ours over the runs so far; 0 without runs.
    double Median() const;
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    std::vector<double> m_ratios;
};

// For pairs whose two sides are separate benchmarks: each side gives the
// seconds one unit of the same work took it; the pair is published once both
// sides are known (and again when either changes).
void RecordSide(const std::string& pairName, bool ours, double secondsPerUnit);
// Sets (or replaces) the value printed for a pair.
void PublishRatio(const std::string& name, double value);
// A figure that is not a ratio, printed as "cost <name> <value> <unit>".
void PublishCost(const std::string& name, double value, const std::string& unit);
// The median of the values (0 when there are none).
double Median(std::vector<double> values);

}  // namespace qorbench

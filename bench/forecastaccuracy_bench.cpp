// Forecast accuracy on a synthetic five-year daily series (weekday profile,
// yearly season, growth, holidays, a campaign week, Poisson noise): each
// month of the last year is forecast from the history before it, as a
// month total, by our monthly trend projection, by the seasonal naive
// forecast (the same month a year before) and by Holt-Winters (statsmodels,
// additive trend, multiplicative season, run through python3 when it is
// installed: Debian's python3-statsmodels). Printed as WAPE costs; ours should not be worse than
// Holt-Winters.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ratios.h"
#include "staffcalc/forecast/trendforecast.h"

namespace {

constexpr int kYears = 5;

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 1 && IsLeap(y) ? 29 : days[m];
}

// Month totals of the daily series from January 2021: weekdays 1000,
// Saturdays 450, Sundays 250 (the week starts on a Friday in 2021), a yearly
// season of +-15% peaking in January, 6% growth a year, New Year and
// Christmas at 20%, a campaign week from 10 October at +40%, Poisson noise.
std::vector<int> MonthTotals()
{
    std::mt19937 rng(20210101);
    std::vector<int> totals;
    int weekday = 5;  // 1 January 2021 was a Friday (0 = Sunday)
    int dayOfYear = 0;
    long dayIndex = 0;
    for (int y = 2021; y < 2021 + kYears; ++y) {
        dayOfYear = 0;
        for (int m = 0; m < 12; ++m) {
            long total = 0;
            for (int d = 1; d <= DaysIn(y, m); ++d, ++dayOfYear, ++dayIndex, weekday = (weekday + 1) % 7) {
                double mean = weekday == 0 ? 250 : weekday == 6 ? 450 : 1000;
                mean *= 1.0 + 0.15 * std::cos(2.0 * M_PI * dayOfYear / 365.0);
                mean *= std::pow(1.06, dayIndex / 365.0);
                if ((m == 0 && d == 1) || (m == 11 && d == 25))
                    mean *= 0.2;
                if (m == 9 && d >= 10 && d <= 16)
                    mean *= 1.4;
                total += std::poisson_distribution<int>(mean)(rng);
            }
            totals.push_back(static_cast<int>(total));
        }
    }
    return totals;
}

int OurForecast(const std::vector<int>& totals, int m)
{
    CArray<int, int> last, current, out;
    for (int i = m - 24; i < m - 12; ++i)
        last.Add(totals[static_cast<std::size_t>(i)]);
    for (int i = m - 12; i < m; ++i)
        current.Add(totals[static_cast<std::size_t>(i)]);
    KwfmComputeTrendForecast(last, current, out, 1);
    return out.GetSize() > 0 ? out[0] : -1;
}

const char* kHoltWinters = R"(import sys
import warnings
warnings.filterwarnings("ignore")
from statsmodels.tsa.holtwinters import ExponentialSmoothing
values = [float(v) for v in open(sys.argv[1]).read().split()]
first = int(sys.argv[2])
for m in range(first, len(values)):
    fit = ExponentialSmoothing(values[:m], trend="add", seasonal="mul", seasonal_periods=12).fit()
    print(float(fit.forecast(1)[0]))
)";

// Holt-Winters forecasts of months first..end, or none when python3 or
// statsmodels is missing.
std::vector<double> HoltWinters(const std::vector<int>& totals, int first)
{
    char dir[] = "/tmp/qor_hw_XXXXXX";
    if (!mkdtemp(dir))
        return {};
    const std::string series = std::string(dir) + "/series.txt", script = std::string(dir) + "/hw.py";
    {
        std::ofstream s(series);
        for (int v : totals)
            s << v << "\n";
        std::ofstream p(script);
        p << kHoltWinters;
    }
    std::vector<double> out;
    // Debian's interpreter, where its statsmodels package lives.
    const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string command = python + " " + script + " " + series + " " + std::to_string(first) + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, pipe))
            out.push_back(std::atof(line));
        pclose(pipe);
    }
    std::remove(series.c_str());
    std::remove(script.c_str());
    rmdir(dir);
    if (out.size() != totals.size() - static_cast<std::size_t>(first))
        out.clear();
    return out;
}

double Wape(const std::vector<int>& totals, int first, const std::vector<double>& forecasts)
{
    double error = 0.0, actual = 0.0;
    for (std::size_t i = 0; i < forecasts.size(); ++i) {
        const double a = totals[static_cast<std::size_t>(first) + i];
        error += std::fabs(forecasts[i] - a);
        actual += a;
    }
    return actual > 0 ? error / actual : 0.0;
}

void BM_ForecastAccuracyMonthTotals(benchmark::State& state)
{
    const std::vector<int> totals = MonthTotals();
    const int first = static_cast<int>(totals.size()) - 12;
    std::vector<double> ours, naive;
    for (auto _ : state) {
        ours.clear();
        naive.clear();
        for (int m = first; m < static_cast<int>(totals.size()); ++m) {
            ours.push_back(OurForecast(totals, m));
            naive.push_back(totals[static_cast<std::size_t>(m - 12)]);
        }
    }
    const double oursWape = Wape(totals, first, ours);
    state.counters["wape_ours"] = oursWape;
    state.counters["wape_seasonal_naive"] = Wape(totals, first, naive);
    qorbench::PublishCost("forecast-wape-ours", oursWape * 100.0, "%");
    qorbench::PublishCost("forecast-wape-seasonal-naive", Wape(totals, first, naive) * 100.0, "%");
    const std::vector<double> hw = HoltWinters(totals, first);
    if (hw.empty()) {
        state.SetLabel("Holt-Winters not run: python3 with statsmodels is not installed");
        return;
    }
    const double hwWape = Wape(totals, first, hw);
    state.counters["wape_holt_winters"] = hwWape;
    qorbench::PublishCost("forecast-wape-holt-winters", hwWape * 100.0, "%");
    if (oursWape > hwWape)
        state.SetLabel("ours is worse than Holt-Winters on month totals");
}
BENCHMARK(BM_ForecastAccuracyMonthTotals)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

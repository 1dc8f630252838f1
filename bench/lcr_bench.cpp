// Least-cost routing: one million numbers through 20 destination classes
// (wildcard pattern lists) and 20 adjustment rules, against the same rules
// as PCRE2 JIT patterns (32-bit code units, the wide characters here).
#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/ratios.h"
#include "sharedcore/business/lcrpatterns.h"
#include "sharedcore/business/lcrphoneadjust.h"

namespace {

constexpr int kRules = 20;
constexpr std::size_t kNumbers = 1000000;

struct Rule {
    std::wstring match;
    std::wstring replace;
};

// Prefix rules in the wildcard form: "00<cc>(*)" -> "+<cc>($1)", and a few
// with two groups.
std::vector<Rule> MakeRules()
{
    std::vector<Rule> rules;
    for (int i = 0; i < kRules; ++i) {
        const std::wstring cc = std::to_wstring(30 + i);
        if (i % 4 == 3)
            rules.push_back({L"00" + cc + L"(?\?)(*)", L"+" + cc + L" ($1) ($2)"});
        else
            rules.push_back({L"00" + cc + L"(*)", L"+" + cc + L"($1)"});
    }
    return rules;
}

// Destination classes: each a list of two wildcard patterns.
std::vector<std::wstring> MakeClasses()
{
    std::vector<std::wstring> classes;
    for (int i = 0; i < kRules; ++i)
        classes.push_back(L"00" + std::to_wstring(30 + i) + L"7*, 00" + std::to_wstring(30 + i) + L"2??????");
    return classes;
}

std::vector<std::wstring> MakeNumbers()
{
    std::mt19937 random(7);
    std::vector<std::wstring> numbers;
    numbers.reserve(kNumbers);
    for (std::size_t i = 0; i < kNumbers; ++i) {
        std::wstring n = L"00" + std::to_wstring(25 + static_cast<int>(random() % 30));
        const int digits = 6 + static_cast<int>(random() % 5);
        for (int d = 0; d < digits; ++d)
            n += static_cast<wchar_t>(L'0' + random() % 10);
        numbers.push_back(std::move(n));
    }
    return numbers;
}

// The wildcard list as one anchored, case-insensitive expression.
std::wstring WildcardsToRegex(const std::wstring& list)
{
    std::wstring out = L"^(?:";
    bool first = true;
    std::wstring item;
    auto flush = [&] {
        std::wstring trimmed;
        for (wchar_t c : item)
            if (c != L' ')
                trimmed += c == L'*' ? std::wstring(L".*") : (c == L'?' ? std::wstring(L".") : std::wstring(1, c));
        if (!first)
            out += L"|";
        out += trimmed;
        first = false;
        item.clear();
    };
    for (wchar_t c : list) {
        if (c == L',')
            flush();
        else
            item += c;
    }
    flush();
    return out + L")$";
}

struct Pcre
{
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    std::wstring replace;
    explicit Pcre(const std::wstring& pattern, std::wstring replacement = {}, uint32_t options = 0)
        : replace(std::move(replacement))
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(), options, &error, &offset,
                             nullptr);
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~Pcre()
    {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    Pcre(const Pcre&) = delete;
    Pcre& operator=(const Pcre&) = delete;
    bool Match(const std::wstring& text) const
    {
        return pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(text.c_str()), text.size(), 0, 0, data, nullptr) >= 0;
    }
    bool Substitute(const std::wstring& text, std::wstring& out) const
    {
        wchar_t buffer[256];
        PCRE2_SIZE length = 256;
        const int rc = pcre2_substitute(code, reinterpret_cast<PCRE2_SPTR>(text.c_str()), text.size(), 0,
                                        PCRE2_SUBSTITUTE_GLOBAL, data, nullptr,
                                        reinterpret_cast<PCRE2_SPTR>(replace.c_str()), replace.size(),
                                        reinterpret_cast<PCRE2_UCHAR*>(buffer), &length);
        if (rc <= 0)
            return false;
        out.assign(buffer, length);
        return true;
    }
};

template <class F>
double Seconds(F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LcrRouteAndAdjust(benchmark::State& state)
{
    const std::vector<Rule> rules = MakeRules();
    const std::vector<std::wstring> classText = MakeClasses();
    const std::vector<std::wstring> numbers = MakeNumbers();

    std::vector<CLcrOperatorPhoneAdjust> ourRules;
    std::vector<CLCRPatternArray> ourClasses;
    std::vector<std::unique_ptr<Pcre>> pcreRules, pcreClasses;
    for (const Rule& r : rules) {
        ourRules.emplace_back(CString(r.match.c_str()), CString(r.replace.c_str()));
        pcreRules.push_back(std::make_unique<Pcre>(std::wstring(ourRules.back().MatchRuleToRegExp().GetString()),
                                                   std::wstring(ourRules.back().ReplaceWithToRegExp().GetString())));
    }
    for (const std::wstring& c : classText) {
        ourClasses.emplace_back(CString(c.c_str()));
        pcreClasses.push_back(std::make_unique<Pcre>(WildcardsToRegex(c), std::wstring(), PCRE2_CASELESS));
    }

    std::vector<std::wstring> ours(numbers.size()), anchor(numbers.size());
    std::vector<int> ourClass(numbers.size()), anchorClass(numbers.size());
    qorbench::RatioPair pair("lcr-route-adjust-1M-vs-pcre2-jit");
    for (auto _ : state) {
        const double oursTime = Seconds([&] {
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                ourClass[i] = -1;
                for (int c = 0; c < kRules && ourClass[i] < 0; ++c)
                    if (ourClasses[static_cast<std::size_t>(c)].VerifyPattern(numbers[i].c_str()))
                        ourClass[i] = c;
                CString out(numbers[i].c_str());
                const CString number(out);
                for (const CLcrOperatorPhoneAdjust& r : ourRules)
                    if (r.Adjust(number, out))
                        break;
                ours[i] = out.GetString();
            }
        });
        const double anchorTime = Seconds([&] {
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                anchorClass[i] = -1;
                for (int c = 0; c < kRules && anchorClass[i] < 0; ++c)
                    if (pcreClasses[static_cast<std::size_t>(c)]->Match(numbers[i]))
                        anchorClass[i] = c;
                anchor[i] = numbers[i];
                for (const auto& r : pcreRules)
                    if (r->Substitute(numbers[i], anchor[i]))
                        break;
            }
        });
        if (ours != anchor || ourClass != anchorClass) {
            state.SkipWithError("the routing rules and the PCRE2 anchor disagree");
            return;
        }
        pair.Add(oursTime, anchorTime);
    }
    state.counters["ratio"] = pair.Median();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}
BENCHMARK(BM_LcrRouteAndAdjust)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// CUtils: wildcard and regular-expression matching, SHA-2 digests of texts,
// uniform and weighted random numbers, and tick-count comparison across the
// 32-bit wrap.

#include <cstddef>
#include <mutex>
#include <random>
#include <regex>
#include <string>

#include "baselib/security/qorcipher.h"
#include "baselib/security/sslhelpers.h"
#include "baselib/sysinfo/stringhelpers.h"
#include "baselib/sysinfo/utils.h"

namespace {

// '*' any run, '?' any one character, everything else literal; the whole
// text must match. Backtracks only to the last '*', so the time is bounded by
// text length times pattern length and nothing recurses.
bool WildcardMatch(const std::wstring_view text, const std::wstring_view pattern)
{
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t starP = std::wstring_view::npos;
    std::size_t starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == L'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

}  // namespace

BOOL CUtils::MatchStringWildcard(const CString& text, CString pattern, BOOL caseSensitive)
{
    if (pattern.IsEmpty())
        return text.IsEmpty() ? TRUE : FALSE;
    if (caseSensitive)
        return WildcardMatch(text.GetView(), pattern.GetView()) ? TRUE : FALSE;
    // Folded as CString folds (full Unicode simple case mapping).
    CString foldedText(text);
    foldedText.MakeLower();
    pattern.MakeLower();
    return WildcardMatch(foldedText.GetView(), pattern.GetView()) ? TRUE : FALSE;
}

BOOL CUtils::MatchStringRegex(const CString& text, const CString& pattern, BOOL caseSensitive)
{
    if (pattern.IsEmpty())
        return text.IsEmpty() ? TRUE : FALSE;
    try {
        // The polynomial (breadth-first) engine of libstdc++: its time grows
        // with text length times expression size and its stack does not
        // grow with the text, so a long text or a pathological expression
        // cannot exhaust the thread. Back-references are refused by it.
        auto flags = std::regex_constants::ECMAScript | std::regex_constants::__polynomial;
        if (!caseSensitive)
            flags |= std::regex_constants::icase;
        const std::wregex expression(pattern.GetString(), static_cast<std::size_t>(pattern.GetLength()), flags);
        const std::wstring_view view = text.GetView();
        return std::regex_match(view.begin(), view.end(), expression) ? TRUE : FALSE;
    } catch (const std::exception&) {
        return FALSE;
    }
}

CStringA CUtils::QorHashString(const CStringA& text, QORHASHTYPE type)
{
    const std::string bytes(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    const std::string hex = type == QORHASH_SHA256 ? sha256(bytes) : sha512(bytes);
    return CStringA(hex.c_str());
}

int CUtils::GetRandom(int low, int high)
{
    if (low == high)
        return low;
    if (high < low)
        return high;
    std::uniform_int_distribution<int> distribution(low, high);
    return distribution(qor::Get_mt19937_Generator());
}

int CUtils::GetRandomWeightNumber(const CUIntArray& weights)
{
    const INT_PTR count = weights.GetSize();
    if (count == 0)
        return -1;
    DWORD sum = 0;
    for (INT_PTR i = 0; i < count; ++i)
        sum += static_cast<DWORD>(weights[i]);
    long long r = 0;
    const DWORD top = sum - 1;
    if (sum == 0 || sum == 1 || top >= 0x80000000u) {
        r = static_cast<LONG>(top);
    } else {
        std::uniform_int_distribution<DWORD> distribution(0, top);
        r = distribution(qor::Get_mt19937_Generator());
    }
    for (INT_PTR i = 0; i < count; ++i) {
        r -= static_cast<long long>(weights[i]);
        if (r < 0)
            return static_cast<int>(i);
    }
    return static_cast<int>(count - 1);
}

int CUtils::GetRandomWeightNumber1(const CUIntArray& weights)
{
    return GetRandomWeightNumber(weights);
}

int CUtils::CompareTickCount(DWORD a, DWORD b)
{
    if (a == b)
        return 0;
    return (a - b) < 0x7FFFFFFFu ? 1 : -1;
}

#include "sharedcore/business/lcrpatterns.h"

#include <cwctype>

#include "baselib/sysinfo/utils.h"

namespace {

wchar_t Lower(wchar_t c)
{
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

// Whether c is in the set that starts at p (just after "["); end receives
// the position after the closing "]" (or the pattern's end when the set is
// never closed).
bool InSet(const wchar_t* p, wchar_t c, const wchar_t*& end)
{
    bool negate = false;
    if (*p == L'!') {
        negate = true;
        ++p;
    }
    bool found = false;
    bool first = true;
    while (*p != L'\0' && (first || *p != L']')) {
        first = false;
        if (p[1] == L'-' && p[2] != L'\0' && p[2] != L']' && p[0] < p[2]) {
            if (c >= p[0] && c <= p[2])
                found = true;
            p += 3;
            continue;
        }
        if (*p == c)
            found = true;
        ++p;
    }
    end = *p == L']' ? p + 1 : p;
    return found != negate;
}

// One pattern element against one character; next receives the element's end.
bool StepMatches(const wchar_t* p, wchar_t c, const wchar_t*& next)
{
    if (*p == L'?') {
        next = p + 1;
        return true;
    }
    if (*p == L'[')
        return InSet(p + 1, c, next);
    next = p + 1;
    return Lower(*p) == Lower(c);
}

// Greedy with a return to the last "*": linear in the text per star, never
// exponential.
bool MatchHere(const wchar_t* p, const wchar_t* t)
{
    const wchar_t* starP = nullptr;
    const wchar_t* starT = nullptr;
    while (*t != L'\0') {
        if (*p == L'*') {
            while (*p == L'*')
                ++p;
            if (*p == L'\0')
                return true;
            starP = p;
            starT = t;
            continue;
        }
        const wchar_t* next = nullptr;
        if (*p != L'\0' && StepMatches(p, *t, next)) {
            p = next;
            ++t;
            continue;
        }
        if (starP == nullptr)
            return false;
        p = starP;
        t = ++starT;
    }
    while (*p == L'*')
        ++p;
    return *p == L'\0';
}

void SplitList(const CString& text, CStringArray& parts)
{
    parts.RemoveAll();
    if (!text.IsEmpty())
        CUtils::SplitString(text, CString(L","), parts, TRUE);
}

}  // namespace

int LcrWildcardMatch(const wchar_t* pattern, const wchar_t* text)
{
    if (pattern == nullptr || text == nullptr)
        return 0;
    return MatchHere(pattern, text) ? 1 : 0;
}

// ---- CLCRPattern ----------------------------------------------------------------

CLCRPattern::CLCRPattern(const CString& text) : m_pattern(text)
{
    SetValid();
}

void CLCRPattern::SetValid()
{
    m_valid = !m_pattern.IsEmpty() && m_pattern.Find(L',') < 0;
}

bool CLCRPattern::VerifyPattern(const wchar_t* number) const
{
    if (!m_valid)
        return false;
    if (m_pattern == L"*")
        return true;
    return LcrWildcardMatch(m_pattern.GetString(), number != nullptr ? number : L"") == 1;
}

// ---- lists ----------------------------------------------------------------------

template <class Item>
CLCRPatternListT<Item>::CLCRPatternListT(const CString& text) : m_text(text)
{
    m_text.Trim();
    CStringArray parts;
    SplitList(m_text, parts);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i)
        m_patterns.emplace_back(parts[i]);
    SetValid();
}

template class CLCRPatternListT<CLCRPattern>;
template class CLCRPatternListT<CLCRPatternRemove>;


bool CLCRPatternArray::VerifyPattern(const wchar_t* number) const
{
    if (!m_valid)
        return false;
    for (const CLCRPattern& p : m_patterns)
        if (p.VerifyPattern(number))
            return true;
    return false;
}

// ---- CLCRPatternRemove ----------------------------------------------------------

CLCRPatternRemove::CLCRPatternRemove(const CString& text) : m_text(text), m_valid(true)
{
    const int open = text.Find(L'(');
    const int close = text.Find(L')');
    if (open < 0 && close < 0) {
        m_match = text;
    } else if (open == 0 && close > 0) {
        m_remove = text.Mid(1, close - 1);
        m_match = m_remove + text.Mid(close + 1);
    } else {
        m_valid = false;
        return;
    }
    m_matchValid = !m_match.IsEmpty() && m_match.Find(L',') < 0;
}

bool CLCRPatternRemove::VerifyPattern(CString& number) const
{
    if (!m_valid)
        return false;
    if (m_match.IsEmpty() || m_match == L"*")
        return true;
    if (!m_matchValid || LcrWildcardMatch(m_match.GetString(), number.GetString()) != 1)
        return false;
    if (m_remove.GetLength() < number.GetLength())
        number = number.Mid(m_remove.GetLength());
    return true;
}

// ---- CLCRPatternRemoveArray -------------------------------------------------------

bool CLCRPatternRemoveArray::VerifyPattern(CString& number) const
{
    if (!m_valid)
        return false;
    for (const CLCRPatternRemove& p : m_patterns) {
        if (!p.IsValid())
            continue;
        const CString& match = p.GetMatchPattern();
        if (match.IsEmpty() || match == L"*")
            return true;
        if (p.IsMatchValid() && LcrWildcardMatch(match.GetString(), number.GetString()) == 1) {
            if (p.GetRemovePart().GetLength() < number.GetLength())
                number = number.Mid(p.GetRemovePart().GetLength());
            return true;
        }
    }
    return false;
}

// ---- free functions ----------------------------------------------------------------

int LcrVerifyPattern(const CLCRPattern& pattern, const CString& number)
{
    return pattern.VerifyPattern(number.GetString()) ? 1 : 0;
}

int LcrVerifyPattern(const CLCRPatternArray& patterns, const CString& number)
{
    return patterns.VerifyPattern(number.GetString()) ? 1 : 0;
}

int LcrVerifyPatternRemove(const CLCRPatternRemove& pattern, CString& number)
{
    return pattern.VerifyPattern(number) ? 1 : 0;
}

int LcrVerifyPatternRemove(const CLCRPatternRemoveArray& patterns, CString& number)
{
    return patterns.VerifyPattern(number) ? 1 : 0;
}

int LCRIsAllowedForPattern(wchar_t ch, int allowGroup, int allowStar)
{
    if ((ch >= L'0' && ch <= L'9') || ch == L'?')
        return 1;
    if (ch == L'(' || ch == L')')
        return allowGroup ? 1 : 0;
    if (ch == L'*')
        return allowStar ? 1 : 0;
    return 0;
}

int LCRIsValidPattern(const CString& text, int allowGroup, int allowStar)
{
    if (text.IsEmpty())
        return 0;
    bool inGroup = false;
    bool question = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (i == 0 && allowGroup && c == L'(') {
            inGroup = true;
            continue;
        }
        if (inGroup && c == L')') {
            inGroup = false;
            continue;
        }
        if (question) {
            if (c != L'?')
                return 0;
            continue;
        }
        if (allowStar && c == L'*')
            return i == text.GetLength() - 1 ? 1 : 0;
        if (c == L'?') {
            question = true;
            continue;
        }
        if (c < L'0' || c > L'9')
            return 0;
    }
    return 1;
}

int LCRIsAllowedForEntityName(wchar_t ch)
{
    return ch == L' ' || (ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z') || ch == L'_' ||
                   (ch >= L'a' && ch <= L'z')
               ? 1
               : 0;
}

int LCRIsValidEntityName(const CString& text)
{
    if (text.IsEmpty())
        return 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!LCRIsAllowedForEntityName(text[i]))
            return 0;
    return 1;
}

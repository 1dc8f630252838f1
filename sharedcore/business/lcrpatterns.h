#pragma once
// Number patterns of least-cost routing: a wildcard pattern ("*", "?",
// "[set]", other characters without case), a comma-separated list of them,
// and the "remove" forms whose leading "(part)" is cut from a matching
// number. Plus the typing checks of the routing editors.
#include <vector>

#include "platform/cstring.h"

class CLCRPattern
{
public:
    CLCRPattern() = default;
    explicit CLCRPattern(const CString& text);

    const CString& GetOriginalPattern() const { return m_pattern; }
    bool IsValid() const { return m_valid; }
    // "*" matches every number (the empty one too).
    bool VerifyPattern(const wchar_t* number) const;

    bool operator==(const CLCRPattern& o) const { return m_pattern.Compare(o.m_pattern.GetString()) == 0; }
    bool operator!=(const CLCRPattern& o) const { return !(*this == o); }

protected:
    void SetValid();

private:
    CString m_pattern;
    bool m_valid = false;
};

class CLCRPatternRemove
{
public:
    CLCRPatternRemove() = default;
    explicit CLCRPatternRemove(const CString& text);

    const CString& GetOriginalPattern() const { return m_text; }
    bool IsValid() const { return m_valid; }
    // On a match the remove part is cut from the number.
    bool VerifyPattern(CString& number) const;

    const CString& GetRemovePart() const { return m_remove; }
    const CString& GetMatchPattern() const { return m_match; }
    bool IsMatchValid() const { return m_matchValid; }

private:
    CString m_remove;
    CString m_match;
    bool m_matchValid = false;
    CString m_text;
    bool m_valid = false;
};

// A comma-separated list of patterns (white space trimmed, empty parts kept
// as empty items); valid when it has items and every item is valid.
template <class Item>
class CLCRPatternListT
{
public:
    CLCRPatternListT() = default;
    explicit CLCRPatternListT(const CString& text);
    CLCRPatternListT(const CLCRPatternListT&) = default;
    CLCRPatternListT& operator=(const CLCRPatternListT&) = default;
    // A move leaves the source without items.
    CLCRPatternListT(CLCRPatternListT&& other) noexcept { *this = std::move(other); }
    CLCRPatternListT& operator=(CLCRPatternListT&& other) noexcept
    {
        if (this != &other) {
            m_text = other.m_text;
            m_patterns = std::move(other.m_patterns);
            other.m_patterns.clear();
            m_valid = other.m_valid;
        }
        return *this;
    }

    const CString& GetOriginalPattern() const { return m_text; }
    bool IsValid() const { return m_valid; }
    const std::vector<Item>& GetPatterns() const { return m_patterns; }

protected:
    void SetValid()
    {
        m_valid = !m_patterns.empty();
        for (const Item& p : m_patterns)
            m_valid = m_valid && p.IsValid();
    }

    CString m_text;
    std::vector<Item> m_patterns;
    bool m_valid = false;
};

class CLCRPatternArray : public CLCRPatternListT<CLCRPattern>
{
public:
    using CLCRPatternListT::CLCRPatternListT;
    bool VerifyPattern(const wchar_t* number) const;
};

class CLCRPatternRemoveArray : public CLCRPatternListT<CLCRPatternRemove>
{
public:
    using CLCRPatternListT::CLCRPatternListT;
    // The first matching item decides; its remove part is cut.
    bool VerifyPattern(CString& number) const;
};

int LcrVerifyPattern(const CLCRPattern& pattern, const CString& number);
int LcrVerifyPattern(const CLCRPatternArray& patterns, const CString& number);
int LcrVerifyPatternRemove(const CLCRPatternRemove& pattern, CString& number);
int LcrVerifyPatternRemove(const CLCRPatternRemoveArray& patterns, CString& number);
// The whole text against the whole pattern (1 match, 0 not).
int LcrWildcardMatch(const wchar_t* pattern, const wchar_t* text);

int LCRIsAllowedForPattern(wchar_t ch, int allowGroup, int allowStar);
int LCRIsValidPattern(const CString& text, int allowGroup, int allowStar);
int LCRIsAllowedForEntityName(wchar_t ch);
int LCRIsValidEntityName(const CString& text);

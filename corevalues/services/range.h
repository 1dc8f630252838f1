#pragma once
// CRange: a half-open integer range [start, end) that can split another
// range into the parts before, inside and after itself.

class CRange
{
public:
    CRange() = default;
    CRange(int start, int end) : m_start(start), m_end(end) {}

    int GetStart() const { return m_start; }
    int GetEnd() const { return m_end; }
    // end - start (64-bit, so that no pair of ints overflows it).
    long long GetSize() const { return static_cast<long long>(m_end) - m_start; }
    bool IsEmpty() const { return m_start == m_end; }

    bool operator==(const CRange& other) const = default;

    // Splits `other` against this range: the part inside it (`overlap`), the
    // part before its start (`before`) and the part after its end (`after`).
    // A part that does not exist is (0, 0); a part that touches a boundary
    // without length keeps the boundary values. An empty range puts all of
    // `other` into `before`.
    void GetRangeIntersection(const CRange& other, CRange& overlap, CRange& before, CRange& after) const;

    int m_start = 0;
    int m_end = 0;
};

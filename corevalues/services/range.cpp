#include "corevalues/services/range.h"

void CRange::GetRangeIntersection(const CRange& otherRange, CRange& overlap, CRange& before, CRange& after) const
{
    // Copies first: the outputs may be the very ranges being split.
    const CRange self = *this;
    const CRange other = otherRange;
    const int s = self.m_start, e = self.m_end, os = other.m_start, oe = other.m_end;
    overlap = before = after = CRange();
    // The first row that holds decides.
    if (s == e || oe <= s) {
        before = other;
    } else if (os <= s && oe <= e) {
        overlap = CRange(s, oe);
        before = CRange(os, s);
    } else if (os > s && oe < e) {
        overlap = other;
    } else if (os >= e) {
        after = other;
    } else if (os > s) {
        overlap = CRange(os, e);
        after = CRange(e, oe);
    } else {
        overlap = CRange(s, e);
        before = CRange(os, s);
        after = CRange(e, oe);
    }
}

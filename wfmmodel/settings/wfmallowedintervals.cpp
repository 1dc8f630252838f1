#include "wfmmodel/settings/wfmallowedintervals.h"

#include <algorithm>

#include "wfmmodel/core/wfmdaykeys.h"

void CWfmAllowedIntervals::Clear()
{
    m_bounds.SetEmpty();
    m_allow.RemoveAll();
    m_deny.RemoveAll();
}

void CWfmAllowedIntervals::Initialize(const CWfmTimeInterval& bounds, const List& working)
{
    m_bounds = bounds;
    m_allow.RemoveAll();
    m_deny.RemoveAll();
    m_deny.Add(bounds);
    RemoveIntervals(m_deny, working);
}

void CWfmAllowedIntervals::Finalize()
{
    List result;
    result.Add(m_bounds);
    RemoveIntervals(result, m_deny);
    m_allow.Copy(result);
}

void CWfmAllowedIntervals::Claim(const CWfmTimeInterval& p, const List& blocked, List& into)
{
    CWfmTimeInterval q;
    if (!KwfmIntersectTimeInterval(m_bounds, p, q))
        return;
    List pieces;
    pieces.Add(q);
    RemoveIntervals(pieces, blocked);
    AddIntervals(into, pieces);
}

void CWfmAllowedIntervals::AddInterval(List& list, const CWfmTimeInterval& n)
{
    CWfmTimeInterval merged = n;
    for (INT_PTR i = 0; i < list.GetSize();) {
        const CWfmTimeInterval& a = list[i];
        if (a.m_end >= merged.m_start && a.m_start <= merged.m_end) {
            merged.m_start = std::min(merged.m_start, a.m_start);
            merged.m_end = std::max(merged.m_end, a.m_end);
            list.RemoveAt(i);
            continue;
        }
        ++i;
    }
    INT_PTR insertAt = list.GetSize();
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (list[i].m_start > merged.m_end) {
            insertAt = i;
            break;
        }
    }
    list.InsertAt(insertAt, merged);
}

void CWfmAllowedIntervals::RemoveInterval(List& list, const CWfmTimeInterval& r)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CWfmTimeInterval& a = list[i];
        if (a.m_start < r.m_start) {
            if (r.m_end < a.m_end) {
                CWfmTimeInterval second;
                second.m_start = r.m_end;
                second.m_end = a.m_end;
                a.m_end = r.m_start;
                list.InsertAt(i + 1, second);
                return;
            }
            if (r.m_start < a.m_end)
                a.m_end = r.m_start;
        } else if (a.m_start < r.m_end) {
            if (r.m_end < a.m_end) {
                a.m_start = r.m_end;
                return;
            }
            list.RemoveAt(i);
            --i;
        }
    }
}

void CWfmAllowedIntervals::AddIntervals(List& list, const List& other)
{
    for (INT_PTR i = 0; i < other.GetSize(); ++i)
        AddInterval(list, other[i]);
}

void CWfmAllowedIntervals::RemoveIntervals(List& list, const List& other)
{
    for (INT_PTR i = 0; i < other.GetSize(); ++i)
        RemoveInterval(list, other[i]);
}

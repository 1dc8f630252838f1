#include "sharedcore/business/lcrroutes.h"

#include <cwchar>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/lcrstore.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

bool SameSource(const CLCRPattern& a, const CLCRPattern& b)
{
    return a.GetOriginalPattern().Compare(b.GetOriginalPattern().GetString()) == 0;
}

void LogLcr(const CString& text)
{
    GetSharedCoreLog().LogDirect(CString(L"CLcrRoutesMap::PrepareRoutesMap"), 0x2000, text);
}

}  // namespace

// ---- CLcrRoute

CLcrRoute& CLcrRoute::operator=(const CLcrRoute& o)
{
    if (this == &o)
        return *this;
    m_source = o.m_source;
    m_classId = o.m_classId;
    m_operators.Copy(o.m_operators);
    m_final = o.m_final;
    m_order = o.m_order;
    m_pClass = o.m_pClass;
    return *this;
}

int CLcrRoute::MatchOrder(const CLcrRoute& o) const
{
    return m_classId == o.m_classId && SameSource(m_source, o.m_source) && m_order == o.m_order ? 1 : 0;
}

int CLcrRoute::IsSameRoute(const CLcrRoute& o) const
{
    if (m_classId != o.m_classId || !SameSource(m_source, o.m_source))
        return 0;
    auto covers = [](const CLcrRoute& a, const CLcrRoute& b) {
        for (INT_PTR i = 0; i < a.m_operators.GetSize(); ++i) {
            bool found = false;
            for (INT_PTR j = 0; j < b.m_operators.GetSize() && !found; ++j)
                found = a.m_operators[i].m_nOperatorID == b.m_operators[j].m_nOperatorID;
            if (!found)
                return false;
        }
        return true;
    };
    return covers(*this, o) && covers(o, *this) ? 1 : 0;
}

int CLcrRoute::AddOperator(const T_Operator& entry)
{
    for (INT_PTR i = 0; i < m_operators.GetSize(); ++i)
        if (m_operators[i].m_nOperatorID == entry.m_nOperatorID)
            return 0;
    m_operators.Add(entry);
    return 1;
}

CString CLcrRoute::GetDisplayOperatorsName(const CLcrOperatorList& operators) const
{
    if (m_operators.GetSize() == 1)
        return operators.GetOperatorName(m_operators[0].m_nOperatorID);
    CString text;
    for (INT_PTR i = 0; i < m_operators.GetSize(); ++i) {
        CString part;
        part.Format(L"%s(%d%%)", operators.GetOperatorName(m_operators[i].m_nOperatorID).GetString(),
                    m_operators[i].m_nBalanceFactor);
        text += (i ? L";" : L"") + part;
    }
    return text;
}

int CLcrRoute::ParseDisplayOperatorsName(CString text, CStringArray& names, CArray<int>& balances)
{
    names.RemoveAll();
    balances.RemoveAll();
    if (text.IsEmpty())
        return 1;
    int start = 0;
    for (;;) {
        const int end = text.Find(L';', start);
        const CString part = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
        const int open = part.ReverseFind(L'(');
        if (open < 0) {
            names.Add(part);
            balances.Add(100);
        } else {
            names.Add(part.Left(open));
            balances.Add(static_cast<int>(std::wcstol(part.Mid(open + 1).GetString(), nullptr, 10)));
        }
        if (end < 0)
            break;
        start = end + 1;
    }
    return 1;
}

int CLcrRoute::ParseDisplayOperatorsName(const CLcrOperatorList& operators, CString text)
{
    CStringArray names;
    CArray<int> balances;
    ParseDisplayOperatorsName(text, names, balances);
    m_operators.RemoveAll();
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        bool known = false;
        for (int k = 0; k < operators.GetOperatorsCount() && !known; ++k)
            known = operators.GetOperator(k)->GetUserNameW().Compare(names[i].GetString()) == 0;
        if (!known)
            continue;
        const int id = operators.GetOperatorID(names[i]);
        T_Operator entry;
        entry.m_nOperatorID = id;
        entry.m_nBalanceFactor = balances[i];
        m_operators.Add(entry);
    }
    return 1;
}

// ---- CLcrRoutesMap

void CLcrRoutesMap::AddRoute(const CLcrRoute& route)
{
    for (INT_PTR i = 0; i < m_routes.GetSize(); ++i) {
        if (m_routes[i].MatchOrder(route)) {
            for (INT_PTR j = 0; j < route.m_operators.GetSize(); ++j)
                m_routes[i].AddOperator(route.m_operators[j]);
            return;
        }
    }
    const INT_PTR at = m_routes.Add(route);
    m_routes[at].m_order = static_cast<int>(at);
}

int CLcrRoutesMap::IsClassUsedInRoutes(int classId) const
{
    if (classId <= 0)
        return 0;
    for (INT_PTR i = 0; i < m_routes.GetSize(); ++i)
        if (m_routes[i].m_classId == classId)
            return 1;
    for (INT_PTR i = 0; i < m_blocked.GetSize(); ++i)
        if (m_blocked[i].m_classId == classId)
            return 1;
    return 0;
}

int CLcrRoutesMap::LoadFromDataBase(CDatabase& db, CString& error, int withDetails, WORD serverId)
{
    return m_classes.LoadFromDataBase(db, error) && m_operators.LoadFromDataBase(db, error, withDetails, serverId) &&
                   LoadLcrRoutes(db, error)
               ? 1
               : 0;
}

int CLcrRoutesMap::LoadLcrRoutes(CDatabase& db, CString& error)
{
    m_routes.RemoveAll();
    m_blocked.RemoveAll();
    using namespace lcrstore;
    return ReadRows(db,
                    CString(L"SELECT SrcPattern, DstClassID, OperatorID, BalanceFactor, FinalRoute, RouteOrder FROM "
                            L"lcr_tblRouteMap ORDER BY RouteOrder, OperatorID"),
                    error, L"CLcrRoutesMap::LoadLcrRoutes",
                    [&](CQorDBRecordset& rs) {
                        const CString source = Text(rs, 0);
                        const int classId = Int(rs, 1);
                        const int op = Int(rs, 2);
                        if (op == LCR_BLOCKED_ROUTE_OPERATOR) {
                            m_blocked.Add(CLcrBlockedRoute(source, classId));
                            return;
                        }
                        CLcrRoute route(source, classId, Int(rs, 4), Int(rs, 5, -1));
                        CLcrRoute::T_Operator entry;
                        entry.m_nOperatorID = op;
                        entry.m_nBalanceFactor = Int(rs, 3);
                        route.m_operators.Add(entry);
                        AddRoute(route);
                    })
               ? 1
               : 0;
}

int CLcrRoutesMap::IsValidRoute(const CLcrRoute& route, CString& message) const
{
    if (route.m_source.GetOriginalPattern().IsEmpty()) {
        message = L"Empty source pattern found. Plese use '*' to accept any source identifier";
        return 0;
    }
    if (!m_classes.HasPatternClass(route.m_classId)) {
        message = L"Pattern class not found. Please choose one from list or define some new patterns";
        return 0;
    }
    bool operatorsKnown = route.m_operators.GetSize() > 0;
    for (INT_PTR i = 0; i < route.m_operators.GetSize() && operatorsKnown; ++i)
        operatorsKnown = m_operators.HasOperator(route.m_operators[i].m_nOperatorID) != 0;
    if (!operatorsKnown) {
        message = L"Operator not found. Please choose one from list or define some new operators";
        return 0;
    }
    return 1;
}

int CLcrRoutesMap::IsValid(CString& message) const
{
    for (INT_PTR i = 0; i < m_routes.GetSize(); ++i) {
        CString text;
        if (!IsValidRoute(m_routes[i], text)) {
            message.Format(L"At least one route is not valid:\r\n%s", text.GetString());
            return 0;
        }
        for (INT_PTR j = i + 1; j < m_routes.GetSize(); ++j) {
            if (m_routes[j].IsSameRoute(m_routes[i])) {
                message.Format(L"Duplicate route found for: Source Pattern: '%s', Destination Pattern Class: '%s'",
                               m_routes[i].m_source.GetOriginalPattern().GetString(),
                               m_classes.GetClassNameW(m_routes[i].m_classId).GetString());
                return 0;
            }
        }
    }
    return 1;
}

void CLcrRoutesMap::BuildSaveStatements(CStringArray& statements) const
{
    m_classes.GetSQLForSave(statements);
    statements.Add(L"DELETE FROM lcr_tblRouteMap");
    for (INT_PTR i = 0; i < m_routes.GetSize(); ++i) {
        const CLcrRoute& r = m_routes[i];
        for (INT_PTR j = 0; j < r.m_operators.GetSize(); ++j) {
            CString sql;
            sql.Format(L"INSERT INTO lcr_tblRouteMap (OperatorID, BalanceFactor, SrcPattern, DstClassID, RouteOrder, "
                       L"FinalRoute) VALUES (%d, %d, %s, %d, %d, %d)",
                       r.m_operators[j].m_nOperatorID, r.m_operators[j].m_nBalanceFactor,
                       CUtils::encodeForDB_v2(r.m_source.GetOriginalPattern()).GetString(), r.m_classId,
                       static_cast<int>(i), r.m_final);
            statements.Add(sql);
        }
    }
    for (INT_PTR d = 0; d < m_blocked.GetSize(); ++d) {
        const CLcrBlockedRoute& b = m_blocked[d];
        bool earlier = false;
        for (INT_PTR k = 0; k < d && !earlier; ++k)
            earlier = m_blocked[k].m_classId == b.m_classId && SameSource(m_blocked[k].m_source, b.m_source);
        if (earlier)
            continue;
        CString sql;
        sql.Format(L"INSERT INTO lcr_tblRouteMap (OperatorID, SrcPattern, DstClassID, RouteOrder) VALUES (%d, %s, %d, "
                   L"%d)",
                   LCR_BLOCKED_ROUTE_OPERATOR, CUtils::encodeForDB_v2(b.m_source.GetOriginalPattern()).GetString(),
                   b.m_classId, static_cast<int>(d));
        statements.Add(sql);
    }
}

int CLcrRoutesMap::SaveInDataBase(CString& error, CString supervisorName)
{
    if (!IsValid(error))
        return 0;
    CStringArray statements;
    BuildSaveStatements(statements);
    return ExecuteLcrSQL(statements, error, supervisorName, CString(L"lcr_tblRouteMap"));
}

void CLcrRoutesMap::PrepareRoutesMap()
{
    m_operators.RemoveDeleted();
    m_classes.RemoveDeleted();
    for (INT_PTR i = 0; i < m_routes.GetSize();) {
        CLcrRoute& r = m_routes[i];
        r.m_pClass = m_classes.GetClassByID(r.m_classId);
        for (INT_PTR j = 0; j < r.m_operators.GetSize();) {
            CLcrRoute::T_Operator& entry = r.m_operators[j];
            entry.m_pOperator = m_operators.GetOperatorByID(entry.m_nOperatorID);
            CString text;
            if (entry.m_pOperator == nullptr) {
                text.Format(L"_LCR_ Operator not found: %d", entry.m_nOperatorID);
            } else if (entry.m_pOperator->GetNbOutLines() < 1) {
                text.Format(L"_LCR_ No lines found for operator: %d, BoardsCount: %d, LinesCount: %d",
                            entry.m_nOperatorID, static_cast<int>(entry.m_pOperator->GetBoards().GetSize()),
                            entry.m_pOperator->GetNbOutLines());
            } else if (r.m_pClass == nullptr) {
                text.Format(L"_LCR_ Pattern class ID not found: %d", r.m_classId);
            }
            if (text.IsEmpty()) {
                ++j;
                continue;
            }
            LogLcr(text);
            r.m_operators.RemoveAt(j);
        }
        if (r.m_operators.IsEmpty())
            m_routes.RemoveAt(i);
        else
            ++i;
    }
    for (INT_PTR i = m_blocked.GetSize() - 1; i >= 0; --i) {
        m_blocked[i].m_pClass = m_classes.GetClassByID(m_blocked[i].m_classId);
        if (m_blocked[i].m_pClass == nullptr)
            m_blocked.RemoveAt(i);
    }
}

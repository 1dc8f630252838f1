#pragma once
// The routes map: the whole least-cost-routing configuration. Allowed
// routes lead calls from a caller-ID pattern and a destination class to
// operators with balance factors; blocked routes stop them. Loads, checks,
// saves (classes and routes in one batch) and prepares a map for routing.
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "sharedcore/business/lcrclasses.h"
#include "sharedcore/business/lcroperators.h"

class CDatabase;

inline constexpr int LCR_BLOCKED_ROUTE_OPERATOR = -100;

class CLcrRoute
{
public:
    struct T_Operator {
        int m_nOperatorID = 0;
        int m_nBalanceFactor = 0;
        CLcrOperator* m_pOperator = nullptr;
    };

    CLcrRoute() = default;
    CLcrRoute(const CString& source, int classId, int finalRoute, int routeOrder)
        : m_source(source), m_classId(classId), m_final(finalRoute), m_order(routeOrder)
    {
    }

    int MatchOrder(const CLcrRoute& other) const;
    int IsSameRoute(const CLcrRoute& other) const;
    int AddOperator(const T_Operator& entry);
    CString GetDisplayOperatorsName(const CLcrOperatorList& operators) const;
    static int ParseDisplayOperatorsName(CString text, CStringArray& names, CArray<int>& balances);
    int ParseDisplayOperatorsName(const CLcrOperatorList& operators, CString text);

    CLCRPattern m_source{CString(L"*")};
    int m_classId = -1;
    CArray<T_Operator, const T_Operator&> m_operators;
    int m_final = 0;
    int m_order = -1;
    CLcrPatternClass* m_pClass = nullptr;

    CLcrRoute(const CLcrRoute& o) { *this = o; }
    CLcrRoute& operator=(const CLcrRoute& o);
};

class CLcrBlockedRoute
{
public:
    CLcrBlockedRoute() = default;
    CLcrBlockedRoute(const CString& source, int classId) : m_source(source), m_classId(classId) {}

    CLCRPattern m_source{CString(L"*")};
    int m_classId = -1;
    CLcrPatternClass* m_pClass = nullptr;
};

using CLcrRouteArray = CArray<CLcrRoute, const CLcrRoute&>;
using CLcrBlockedRouteArray = CArray<CLcrBlockedRoute, const CLcrBlockedRoute&>;

class CLcrRoutesMap
{
public:
    CLcrRoutesMap() = default;
    virtual ~CLcrRoutesMap() = default;

    const CLcrRouteArray& GetRoutes() const { return m_routes; }
    const CLcrBlockedRouteArray& GetBlockedRoutes() const { return m_blocked; }
    const CLcrPatternClassesList& GetDstPatterns() const { return m_classes; }
    const CLcrOperatorList& GetOperators() const { return m_operators; }
    CLcrOperatorList& GetOperators() { return m_operators; }

    void AddRoute(const CLcrRoute& route);
    void RemoveAllowedRoutes() { m_routes.RemoveAll(); }
    void RemoveBlockedRoutes() { m_blocked.RemoveAll(); }
    void SetBlockedRoutes(const CLcrBlockedRouteArray& routes) { m_blocked.Copy(routes); }
    void SetPatterns(const CLcrPatternClassesList& classes) { m_classes.CopyFrom(classes); }
    int IsClassUsedInRoutes(int classId) const;

    int LoadFromDataBase(CDatabase& db, CString& error, int withDetails, WORD serverId);
    int IsValid(CString& message) const;
    int SaveInDataBase(CString& error, CString supervisorName);
    // The batch SaveInDataBase runs.
    void BuildSaveStatements(CStringArray& statements) const;
    void PrepareRoutesMap();

protected:
    int LoadLcrRoutes(CDatabase& db, CString& error);
    int IsValidRoute(const CLcrRoute& route, CString& message) const;

    CLcrRouteArray m_routes;
    CLcrBlockedRouteArray m_blocked;
    CLcrPatternClassesList m_classes;
    CLcrOperatorList m_operators;
};

#pragma once
// Small values embedded by several workforce classes: a rank, percentage or
// points value; bonus days of time off; the identifier of a real-time
// parameter; and the integer map of id re-mappings.
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"

class CWfmPercentRankPointsValue
{
public:
    static constexpr double kPointsUnset = -2147483647.0;

    CWfmPercentRankPointsValue(int rank = -1, double percent = -1.0, double points = kPointsUnset)
        : m_rank(rank), m_percent(percent), m_points(points)
    {
    }
    CWfmPercentRankPointsValue(const CWfmPercentRankPointsValue&) = default;
    CWfmPercentRankPointsValue& operator=(const CWfmPercentRankPointsValue&) = default;
    virtual ~CWfmPercentRankPointsValue() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CWfmPercentRankPointsValue& o) const
    {
        return m_rank == o.m_rank && wfm::Equal4(m_percent, o.m_percent) && wfm::Equal4(m_points, o.m_points);
    }
    BOOL operator!=(const CWfmPercentRankPointsValue& o) const { return !(*this == o); }

    void SetRank(int r) { *this = CWfmPercentRankPointsValue(r, -1.0, kPointsUnset); }
    void SetPercent(double p) { *this = CWfmPercentRankPointsValue(-1, p, kPointsUnset); }
    void SetPoints(double x) { *this = CWfmPercentRankPointsValue(-1, -1.0, x); }
    BOOL IsRank() const { return m_percent < 0 && m_rank > 0 && m_points == kPointsUnset; }
    BOOL IsPercent() const { return m_percent > 0 && m_rank < 0 && m_points == kPointsUnset; }
    BOOL IsPoints() const { return m_points > kPointsUnset && m_rank < 0 && m_percent < 0; }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    int m_rank;
    double m_percent;
    double m_points;
};

class CWfmTimeOffBonusDays
{
public:
    CWfmTimeOffBonusDays() = default;
    CWfmTimeOffBonusDays(const CWfmTimeOffBonusDays&) = default;
    CWfmTimeOffBonusDays& operator=(const CWfmTimeOffBonusDays&) = default;
    virtual ~CWfmTimeOffBonusDays() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CWfmTimeOffBonusDays& o) const
    {
        return m_days == o.m_days && m_periodCount == o.m_periodCount && m_periodType == o.m_periodType;
    }
    BOOL operator!=(const CWfmTimeOffBonusDays& o) const { return !(*this == o); }

    int GetDaysCount() const { return m_days; }
    void SetDaysCount(int n) { m_days = n; }
    int GetPeriodCount() const { return m_periodCount; }
    void SetPeriodCount(int n) { m_periodCount = n; }
    QOR_WORKFORCE_PERIOD_TYPE GetPeriodType() const { return m_periodType; }
    void SetPeriodType(QOR_WORKFORCE_PERIOD_TYPE t) { m_periodType = t; }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    int m_days = 1;
    int m_periodCount = 1;
    QOR_WORKFORCE_PERIOD_TYPE m_periodType = 3;
};

class CWfmRuntimeParameterID
{
public:
    CWfmRuntimeParameterID(QOR_WFM_RT_PARAM_TYPE type = -1, QOR_WFM_RT_PARAM_VALUE_TYPE valueType = -1)
        : m_type(type), m_valueType(valueType)
    {
    }
    CWfmRuntimeParameterID(const CWfmRuntimeParameterID&) = default;
    CWfmRuntimeParameterID& operator=(const CWfmRuntimeParameterID&) = default;
    virtual ~CWfmRuntimeParameterID() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CWfmRuntimeParameterID& o) const { return m_type == o.m_type && m_valueType == o.m_valueType; }
    BOOL operator!=(const CWfmRuntimeParameterID& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    QOR_WFM_RT_PARAM_TYPE m_type;
    QOR_WFM_RT_PARAM_VALUE_TYPE m_valueType;
};

class CIntMap : public CMap<int, int, int, int>
{
public:
    CIntMap() : CMap<int, int, int, int>(10) { InitHashTable(17); }
    ~CIntMap() override { RemoveAll(); }
};

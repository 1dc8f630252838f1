#pragma once
// One adjustment factor per day of a forecast holiday's or campaign's window,
// counted from the window's first day.
#include <map>

#include "wfmmodel/planning/wfmforecastvalues.h"

class CWfmAdjustFactorsList
{
public:
    // Ascending by day index (the written order).
    using Map = std::map<int, CKwfmFactor>;

    CWfmAdjustFactorsList() = default;
    CWfmAdjustFactorsList(const CWfmAdjustFactorsList&) = default;
    CWfmAdjustFactorsList& operator=(const CWfmAdjustFactorsList&) = default;
    virtual ~CWfmAdjustFactorsList() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Same entries with values equal at four decimals.
    int operator==(const CWfmAdjustFactorsList& o) const;
    int operator!=(const CWfmAdjustFactorsList& o) const { return !(*this == o); }
    void Clear() { m_factors.clear(); }
    void SetFactor(int day, const CKwfmFactor& factor) { m_factors[day] = factor; }
    void SetComputedFactor(int day, double value);
    void SetUserFactor(int day, double value);
    // KWFM_STAFF_FACTOR_DEF for a day without an entry.
    const CKwfmFactor& GetFactor(int day) const;
    const Map& GetFactors() const { return m_factors; }
    void SetFactors(const Map& factors) { m_factors = factors; }
    // Every entry moves from day k to day k + days.
    void ShiftDays(int days);
    // Clears every user value; TRUE when any changed.
    int RemoveUserFactors();

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    Map m_factors;
};

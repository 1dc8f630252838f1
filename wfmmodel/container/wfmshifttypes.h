#pragma once
// Shift types: the catalogue entries that scheduled shifts name by id, with
// their daily window, allowed lengths and day constraints, and the fitting of
// a proposed shift into the working time.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CWorkforceDataContainer;
class CWfmScheduleTimeData;
class CWfmAllowedIntervals;

inline constexpr int KWFM_CONSTRAINT_EXCLUDE = 101;

class CWfmShiftType : public CReferenceCount
{
public:
    using Constraints = std::vector<CWfmDayConstraint>;

    explicit CWfmShiftType(int id = -1);
    CWfmShiftType(const CWfmShiftType& o) : CReferenceCount() { *this = o; }
    CWfmShiftType& operator=(const CWfmShiftType& o);

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    CString GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    int GetWorkingHourStart() const { return m_start; }
    int GetWorkingHourEnd() const { return m_end; }
    void SetWorkingHoursStart(int v);
    void SetWorkingHoursEnd(int v);
    void SetWorkingHours(int start, int end);
    int GetDurationMin() const { return m_durationMin; }
    int GetDurationMax() const { return m_durationMax; }
    void SetDurationMin(int v) { m_durationMin = v <= 60 ? 60 : v; }
    void SetDurationMax(int v) { m_durationMax = v <= 60 ? 60 : v; }
    void SetDuration(int a, int b);
    const Constraints& GetConstraints() const { return m_constraints; }
    void SetConstraints(const Constraints& c) { m_constraints = c; }
    void AddConstraint(const CWfmDayConstraint& c);
    unsigned long GetDisplayColorBg() const { return m_colorBg; }
    unsigned long GetDisplayColorText() const { return m_colorText; }
    void SetDisplayColorBg(unsigned long c) { m_colorBg = c; }
    void SetDisplayColorText(unsigned long c) { m_colorText = c; }

    // Rounds window and durations to the grid of L minutes (L > 0; 0 for L <= 0
    // with nothing changed); 1 when anything moved.
    int SetDaytimeInterval(int length);
    int ValidateShiftAgents(int& count) const;
    int IsValidShiftTime(const CQorTime& t, const CWorkforceDataContainer& data, int isEnd) const;
    int IsValidShiftDuration(int minutes) const { return m_durationMin <= minutes && minutes <= m_durationMax; }
    int IsValidShiftInterval(const CWfmTimeInterval& interval) const;
    int CheckConstraints(const CQorTime& t, const CWorkforceDataContainer& data, int isEnd) const;
    int CheckConstraints(const CWfmTimeInterval& interval, const CWorkforceDataContainer& data,
                         CWfmDayInterval& refusing) const;
    void GetWorkingIntervals(boost::intrusive_ptr<CWfmScheduleTimeData> timeData, const CWorkforceDataContainer& data,
                             CWfmAllowedIntervals& out) const;
    int IsEntireDayException(CQorTime day, const CWorkforceDataContainer& data) const;
    int ValidateShiftInterval(CWfmTimeInterval& interval, boost::intrusive_ptr<CWfmScheduleTimeData> timeData,
                              int usePeriodRuns) const;

    int operator==(const CWfmShiftType& o) const;
    int operator!=(const CWfmShiftType& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    int m_id;
    CString m_name;
    int m_start = 0;
    int m_end = 1440;
    int m_durationMin = 180;
    int m_durationMax = 480;
    Constraints m_constraints;
    unsigned long m_colorBg = 12510895;
    unsigned long m_colorText = 4227327;
};

class CWfmShiftTypesArray : public CQorSearchArrayPtr<int, CWfmShiftType>, public CReferenceCount
{
public:
    CWfmShiftTypesArray() = default;
    CWfmShiftTypesArray(const CWfmShiftTypesArray&) = delete;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void Add(boost::intrusive_ptr<CWfmShiftType> type) { InsertAt(GetCount(), type); }
    // 0 for a null type or a held id; a type with id -1 first gets a new id.
    int InsertAt(int index, boost::intrusive_ptr<CWfmShiftType> type);
    // Null outside the array.
    boost::intrusive_ptr<CWfmShiftType> GetAt(int index) const;
    boost::intrusive_ptr<CWfmShiftType> GetShiftType(int id) const;
    void UpdateShiftID(int oldId, int newId);
    int SetDaytimeInterval(int length);
    boost::intrusive_ptr<CWfmShiftTypesArray> Clone() const;

    int operator==(const CWfmShiftTypesArray& o) const;
    int operator!=(const CWfmShiftTypesArray& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    // Below every id held and never -1.
    int GetNextInsertID() const;

protected:
    CQorError Serialize0(CArchive& ar);
};

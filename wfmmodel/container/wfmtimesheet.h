#pragma once
// Time sheets: what is known of one agent on one day (scheduled time, time
// off, login, attendance, adherence, overtime), each measured figure held as
// an imported value and a user's correction; the days by agent and the
// collection of days by date key.
#include <map>
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/sync.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmrequests.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/planning/wfmvalues.h"

template <class T>
class CWfmTimeSheetValue
{
public:
    CWfmTimeSheetValue() = default;
    CWfmTimeSheetValue(T imported, T user) : m_imported(imported), m_user(user) {}
    virtual ~CWfmTimeSheetValue() = default;
    CWfmTimeSheetValue(const CWfmTimeSheetValue&) = default;
    CWfmTimeSheetValue& operator=(const CWfmTimeSheetValue&) = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    bool operator==(const CWfmTimeSheetValue& o) const { return m_imported == o.m_imported && m_user == o.m_user; }
    bool operator!=(const CWfmTimeSheetValue& o) const { return !(*this == o); }

    // The user value, then the imported one.
    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            if (ar.IsStoring())
                ar << m_user << m_imported;
            else
                ar >> m_user >> m_imported;
            return CQorErrorOKClass();
        });
    }

    T m_imported = static_cast<T>(-1);
    T m_user = static_cast<T>(-1);
};

class CWfmTimeSheetScheduleData
{
public:
    virtual ~CWfmTimeSheetScheduleData() = default;
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    int IsValid() const { return m_scheduledTime > 0; }
    void ClearData() { *this = CWfmTimeSheetScheduleData(); }
    int operator==(const CWfmTimeSheetScheduleData& o) const
    {
        return this == &o || (m_start == o.m_start && m_end == o.m_end && m_scheduledTime == o.m_scheduledTime &&
                              m_shifts == o.m_shifts);
    }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_start = -1;          // minute of the local day
    int m_end = -1;            // minute of the local day
    int m_scheduledTime = -1;  // minutes
    CString m_shifts;
};

class CWfmTimeSheetTimeOffData
{
public:
    virtual ~CWfmTimeSheetTimeOffData() = default;
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    int IsValid() const { return m_typeID != -1; }
    void ClearData() { *this = CWfmTimeSheetTimeOffData(); }
    int operator==(const CWfmTimeSheetTimeOffData& o) const
    {
        return this == &o || (m_typeID == o.m_typeID && m_status == o.m_status && m_text == o.m_text);
    }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_typeID = -1;
    int m_status = -1;
    CString m_text;
};

class CWfmTimeSheetDataObj : public CReferenceCount
{
public:
    CWfmTimeSheetDataObj() = default;
    CWfmTimeSheetDataObj(const CWfmTimeSheetDataObj& o);
    ~CWfmTimeSheetDataObj() override;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    const CIntMap& GetTimeOffHours() const { return m_timeOff; }
    CWfmTimeSheetScheduleData& GetScheduleInfoValue() { return m_schedule; }
    CWfmTimeSheetTimeOffData& GetActiveTimeOffValue() { return m_activeTimeOff; }
    CWfmTimeSheetValue<int>& GetLoginDurationValue() { return m_loginDuration; }
    CWfmTimeSheetValue<int>& GetFirstLoginValue() { return m_firstLogin; }
    CWfmTimeSheetValue<int>& GetLastLogoutValue() { return m_lastLogout; }
    CWfmTimeSheetValue<double>& GetAttendanceValue() { return m_attendance; }
    CWfmTimeSheetValue<double>& GetAdherenceValue() { return m_adherence; }
    CWfmTimeSheetValue<int>& GetOvertimeValue() { return m_overtime; }

    void SetTimeOffValue(int amount, int type) { m_timeOff.SetAt(type, amount); }
    void AddTimeOffValue(int amount, int type);
    int GetTimeOffValue(int type) const;
    int GetTotalTimeOffHours() const;
    int AlterTimeOffValue(int type, int amount, int add);
    void RemoveTimeOffValues() { m_timeOff.RemoveAll(); }
    void RemoveUserValues();
    void RemoveImportedValues();

    int operator==(const CWfmTimeSheetDataObj& o) const;
    int operator!=(const CWfmTimeSheetDataObj& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

private:
    CIntMap m_timeOff;
    CWfmTimeSheetScheduleData m_schedule;
    CWfmTimeSheetTimeOffData m_activeTimeOff;
    CWfmTimeSheetValue<int> m_loginDuration;
    CWfmTimeSheetValue<int> m_firstLogin;
    CWfmTimeSheetValue<int> m_lastLogout;
    CWfmTimeSheetValue<double> m_attendance;
    CWfmTimeSheetValue<double> m_adherence;
    CWfmTimeSheetValue<int> m_overtime;
};

using CWfmTimeSheetDataObjPtr = boost::intrusive_ptr<CWfmTimeSheetDataObj>;

class CWfmDayTimeSheetData : public CMap<int, int, CWfmTimeSheetDataObjPtr, const CWfmTimeSheetDataObjPtr&>,
                             public CReferenceCount
{
public:
    CWfmDayTimeSheetData() = default;
    CWfmDayTimeSheetData(const CWfmDayTimeSheetData& o);
    ~CWfmDayTimeSheetData() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int IsChanged() const { return m_changed; }
    void SetIsChanged(int changed) { m_changed = changed; }
    void RemoveAllUserValues();
    int operator==(const CWfmDayTimeSheetData& o) const;
    int operator!=(const CWfmDayTimeSheetData& o) const { return !(*this == o); }

    // A record that fails to read stops the read; the day keeps what it held.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    int m_changed = 0;
};

using CWfmDayTimeSheetDataPtr = boost::intrusive_ptr<CWfmDayTimeSheetData>;

class CWfmTimeSheetDataCollection : public CMap<int, int, CWfmDayTimeSheetDataPtr, const CWfmDayTimeSheetDataPtr&>,
                                    public CReferenceCount
{
public:
    explicit CWfmTimeSheetDataCollection(int complete = 0) : m_complete(complete) {}
    ~CWfmTimeSheetDataCollection() override;

    static int GetTimeSheetDataKey(const CQorTime& t);
    static CQorTime GetTimeSheetDataTime(int key);
    static tag_WfmDataParams GetTimeSheetDataParams(const CWfmTimeInterval& interval);
    static int GetDataParamsInterval(const tag_WfmDataParams& params, CWfmTimeInterval& out);

    int IsDataAvailable(const tag_WfmDataParams& params);
    // Reads a body of days and merges it, one change record per day. A body
    // that fails to read merges nothing and changes nothing.
    CQorError LoadData(CArchive& ar, const tag_WfmDataChanged& change, CArray<tag_WfmDataChanged>& changes);
    // The days marked changed (their marks cleared); nothing without any.
    CQorError SaveChangedData(CArchive& ar);
    // Every day of the request's range, an empty one where none is held.
    CQorError SaveData(CArchive& ar, const tag_WfmDataParams& params);

    CWfmTimeSheetDataObjPtr GetAgentDayValueOb(const CQorTime& day, int agent, int create);
    void SetScheduleInfoValue(const CQorTime& day, int agent, const CWfmTimeSheetScheduleData& v);
    void SetActiveTimeOffValue(const CQorTime& day, int agent, const CWfmTimeSheetTimeOffData& v);
    void SetLoginDurationValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<int>& v);
    void SetFirstLoginValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<int>& v);
    void SetLastLogoutValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<int>& v);
    void SetAttendanceValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<double>& v);
    void SetAdherenceValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<double>& v);
    void SetOvertimeValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<int>& v);
    void SetTimeOffDurationValue(const CQorTime& day, int agent, int amount, int type);
    int GetDayAgents(const CQorTime& day, std::set<int>& agents) const;
    CWfmDayTimeSheetDataPtr GetDayData(const CQorTime& day) const;
    void SetDayData(const CQorTime& day, CWfmDayTimeSheetDataPtr data);
    void ClearTimeSheetData();

    int operator==(const CWfmTimeSheetDataCollection& o) const;
    int operator!=(const CWfmTimeSheetDataCollection& o) const { return !(*this == o); }

    // The collection body: int32 day count, then per day its key and the day.
    // Reading fills `days` and stops at the first failure.
    static CQorError SerializeDays(CArchive& ar, std::map<int, CWfmDayTimeSheetDataPtr>& days);

private:
    CCriticalSection m_lock;
    int m_complete;
};

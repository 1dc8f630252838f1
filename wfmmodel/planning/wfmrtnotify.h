#pragma once
// Real-time notices pushed to workforce clients (agent schedule, agent
// activity, parameter alarm, schedule changes), the shared schedule-change
// notice with its acknowledgements, the maps holding them, and further
// real-time status and statistics records. Plain values: no archive forms.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmtypes.h"

struct tag_WfmRTNotifyAgSchedule
{
    tag_WfmRTNotifyAgSchedule() : m_name(GetKWFM_NAME_UNKNOWN()), m_start(GetKWFM_INVALID_TIME()), m_end(m_start) {}
    tag_WfmRTNotifyAgSchedule(const tag_WfmRTNotifyAgSchedule& o) { *this = o; }
    const tag_WfmRTNotifyAgSchedule& operator=(const tag_WfmRTNotifyAgSchedule& o);

    // A shift type and two valid times.
    int IsScheduleValid() const { return m_shiftType != -1 && m_start.IsValid() && m_end.IsValid(); }

    int m_shiftType = -1;
    DWORD m_bkColor = 0;
    DWORD m_textColor = 0;
    CString m_name;
    CQorTime m_start;
    CQorTime m_end;
    CArray<int> m_activities;  // one per daytime interval from the start
};

struct tag_WfmRTNotifyAgActivity
{
    CQorTime m_time = CQorTime::GetCurrentTime();
    DWORD m_value1 = 0, m_value2 = 0, m_value3 = 0;
    int m_activity1 = -2, m_activity2 = -1, m_activity3 = -1;
    DWORD m_value4 = 0, m_value5 = 0, m_value6 = 0, m_value7 = 0;
};

struct tag_WfmRTNotifyParamAlarm
{
    QOR_WFM_RT_PARAM_TYPE m_paramType = -1;
    CString m_text;
    int m_level = -1;
    int m_subject1 = -1;
    int m_subject2 = -1;
    DWORD m_item = static_cast<DWORD>(-1);
    double m_value1 = 0.0;
    double m_value2 = 0.0;
    double m_current = 0.0;
    CQorTime m_time = GetKWFM_INVALID_TIME();
};

struct tag_WfmRTScheduleChangeData
{
    explicit tag_WfmRTScheduleChangeData(QOR_WFM_SCHEDULE_CHANGE_TYPE type = -1) : m_type(type) {}

    QOR_WFM_SCHEDULE_CHANGE_TYPE m_type;
    CString m_details;
    CQorTime m_scheduleTime = GetKWFM_INVALID_TIME();
    int m_dataId = -1;
    DWORD m_param1 = 0;
    DWORD m_param2 = 0;
};

struct tag_WfmRTNotifyScheduleChange : public CArray<tag_WfmRTScheduleChangeData>
{
    explicit tag_WfmRTNotifyScheduleChange(int agent = -1) : m_agent(agent) {}
    tag_WfmRTNotifyScheduleChange(const tag_WfmRTNotifyScheduleChange& o) : CArray<tag_WfmRTScheduleChangeData>() { *this = o; }
    const tag_WfmRTNotifyScheduleChange& operator=(const tag_WfmRTNotifyScheduleChange& o);

    CQorTime m_changeTime = GetKWFM_INVALID_TIME();
    int m_agent;
    int m_source = -1;
};

struct CWfmRTNotifyScheduleChangeAck
{
    std::int32_t m_value1 = 0, m_value2 = 0, m_value3 = 0, m_value4 = 0;
};

class CWfmRTNotifyScheduleChange : public tag_WfmRTNotifyScheduleChange, public CReferenceCount
{
public:
    CWfmRTNotifyScheduleChange() = default;
    CArray<CWfmRTNotifyScheduleChangeAck> m_acks;
};

using CMapRTNotifyScheduleChange = std::map<int, boost::intrusive_ptr<CWfmRTNotifyScheduleChange>>;

class CMapRTNotifyScheduleChangeEx : public CMapRTNotifyScheduleChange
{
public:
    CMapRTNotifyScheduleChangeEx() = default;
    // Deep copy: new notices for every non-null entry, sharing nothing.
    explicit CMapRTNotifyScheduleChangeEx(const CMapRTNotifyScheduleChange& source);
};

struct tag_WfmRTAgentStatus
{
    tag_WfmRTAgentStatus() = default;
    tag_WfmRTAgentStatus(int a, int b, int c, const CQorTime& t) : m_field1(a), m_field2(b), m_field3(c), m_time(t) {}
    // Inactive only when the third field is negative and the second is -1.
    bool IsActive() const { return !(m_field3 < 0 && m_field2 == -1); }

    int m_field1 = -1, m_field2 = -1, m_field3 = -2;
    CQorTime m_time = GetKWFM_INVALID_TIME();
};

struct tag_WfmRTAgentServiceStatistics
{
    tag_WfmRTAgentServiceStatistics(int a, int b) : m_field1(a), m_field2(b) {}
    int m_field1, m_field2;
    int m_field3 = -1, m_field4 = -1, m_field5 = -1;
};

struct tag_WfmRTServiceCallDetails
{
    int m_fields[6];
};

struct tag_WfmRTAgentCallDetails
{
    int m_fields[4];
};

struct tag_WfmRTServiceStatistics
{
    explicit tag_WfmRTServiceStatistics(int a) : m_field1(a) {}
    int m_field1;
    int m_counts[5] = {-1, -1, -1, -1, -1};
    double m_value1 = -1.0;
    int m_count6 = -1;
    double m_value2 = -1.0;
    int m_count7 = -1;
    double m_value3 = -1.0;
    int m_tail[3] = {-1, -1, -1};
};

struct tag_WfmRTAgentAttendanceSet
{
    int m_field1 = -1;
    CQorTime m_time = GetKWFM_INVALID_TIME();
    int m_field2 = -1;
    int m_tail[3] = {0, 0, 0};
};

struct tag_WfmRTAgentAdherenceSet
{
    int m_field1 = -1;
    CQorTime m_time = GetKWFM_INVALID_TIME();
    int m_field2 = -1, m_field3 = -1;
    int m_tail[2] = {0, 0};
};

struct tag_WfmRTAlarmSet
{
    int m_fields[4] = {-1, -1, -1, -1};
    int m_field5 = 0;
    double m_values[3] = {0.0, 0.0, 0.0};
    CQorTime m_time = GetKWFM_INVALID_TIME();
};

struct tag_WfmRTEventNotifySet
{
    int m_field1 = -1;
    CQorTime m_time = GetKWFM_INVALID_TIME();
};

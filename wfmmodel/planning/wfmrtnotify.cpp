#include "wfmmodel/planning/wfmrtnotify.h"

const tag_WfmRTNotifyAgSchedule& tag_WfmRTNotifyAgSchedule::operator=(const tag_WfmRTNotifyAgSchedule& o)
{
    if (this != &o) {
        m_shiftType = o.m_shiftType;
        m_bkColor = o.m_bkColor;
        m_textColor = o.m_textColor;
        m_name = o.m_name;
        m_start = o.m_start;
        m_end = o.m_end;
        m_activities.Copy(o.m_activities);
    }
    return *this;
}

const tag_WfmRTNotifyScheduleChange& tag_WfmRTNotifyScheduleChange::operator=(const tag_WfmRTNotifyScheduleChange& o)
{
    if (this != &o) {
        m_agent = o.m_agent;
        m_source = o.m_source;
        m_changeTime = o.m_changeTime;
        SetSize(o.GetSize());
        for (INT_PTR i = 0; i < o.GetSize(); ++i)
            (*this)[i] = o[i];
    }
    return *this;
}

CMapRTNotifyScheduleChangeEx::CMapRTNotifyScheduleChangeEx(const CMapRTNotifyScheduleChange& source)
{
    for (const auto& [key, notice] : source) {
        if (!notice)
            continue;
        boost::intrusive_ptr<CWfmRTNotifyScheduleChange> copy(new CWfmRTNotifyScheduleChange);
        static_cast<tag_WfmRTNotifyScheduleChange&>(*copy) = *notice;
        copy->m_acks.Copy(notice->m_acks);
        (*this)[key] = copy;
    }
}

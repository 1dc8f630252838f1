#include "wfmmodel/core/wfmactivity.h"

CActivity::CActivity(const CActivity& o) : CReferenceCount()
{
    *this = o;
}

CActivity& CActivity::operator=(const CActivity& o)
{
    m_id = o.m_id;
    m_name = o.m_name;
    m_type = o.m_type;
    m_bkColour = o.m_bkColour;
    m_txtColour = o.m_txtColour;
    m_break = o.m_break;
    m_overtime = o.m_overtime;
    m_working = o.m_working;
    return *this;
}

CActivity::~CActivity() = default;

BOOL CActivity::IsActivityOk(int activityID) const
{
    switch (m_type) {
    case KWFM_ACTIVITY_EXTERNAL:
    case KWFM_ACTIVITY_MEETING: return TRUE;
    case KWFM_ACTIVITY_OVERTIME: return activityID != -2;
    default: return activityID == m_id;
    }
}

BOOL CActivity::operator==(const CActivity& o) const
{
    return m_id == o.m_id && m_name == o.m_name && m_type == o.m_type && m_bkColour == o.m_bkColour &&
           m_txtColour == o.m_txtColour && m_break == o.m_break && m_overtime == o.m_overtime &&
           m_working == o.m_working;
}

CQorError CActivity::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CActivity::Serialize0);
}

CQorError CActivity::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveString(ar, m_name);
    wfm::ArchiveInt(ar, m_type);
    if (ar.IsStoring()) {
        ar << m_bkColour << m_txtColour;
    } else {
        ar >> m_bkColour >> m_txtColour;
    }
    wfm::ArchiveInt(ar, m_break);
    wfm::ArchiveInt(ar, m_overtime);
    wfm::ArchiveInt(ar, m_working);
    return CQorErrorOKClass();
}

CActivitiesArray::~CActivitiesArray() = default;

boost::intrusive_ptr<CActivity> CActivitiesArray::GetActivity(int id) const
{
    boost::intrusive_ptr<CActivity> activity;
    Lookup(id, activity);
    return activity;
}

BOOL CActivitiesArray::IsBreak(int id) const
{
    boost::intrusive_ptr<CActivity> activity = GetActivity(id);
    return activity && activity->IsBreak();
}

BOOL CActivitiesArray::operator==(const CActivitiesArray& o) const
{
    if (this == &o)
        return TRUE;
    if (GetCount() != o.GetCount())
        return FALSE;
    for (int i = 0; i < GetCount(); ++i) {
        const auto& mine = GetAt(i);
        if (!mine)
            continue;
        auto theirs = o.GetActivity(mine->GetID());
        if (!theirs || *theirs != *mine)
            return FALSE;
    }
    return TRUE;
}

CQorError CActivitiesArray::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return SerializeSearchArray(ar);
    });
}

int KwfmIsActivityOk(int activityID, const boost::intrusive_ptr<CActivity>& activity)
{
    return !activity || activity->IsActivityOk(activityID);
}

#include "wfmmodel/planning/wfmagentdetails.h"

#include <algorithm>

#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmglobals.h"

int CWfmAgentDetails::operator==(const CWfmAgentDetails& o) const
{
    if (this == &o)
        return 1;
    if (m_id != o.m_id || m_name != o.m_name || m_details != o.m_details || m_userName != o.m_userName ||
        m_teams.size() != o.m_teams.size())
        return 0;
    for (int team : m_teams) {
        if (std::find(o.m_teams.begin(), o.m_teams.end(), team) == o.m_teams.end())
            return 0;
    }
    return 1;
}

CQorError CWfmAgentDetails::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAgentDetails::Serialize0,
                                  &CWfmAgentDetails::Serialize1);
}

CQorError CWfmAgentDetails::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveString(ar, m_name);
    wfm::ArchiveString(ar, m_details);
    wfm::ArchiveString(ar, m_userName);
    int reserved = -1;
    wfm::ArchiveInt(ar, reserved);
    return CQorErrorOKClass();
}

CQorError CWfmAgentDetails::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    return wfm::SerializeIntArray(ar, m_teams);
}

CWfmAgentDetailsArray::~CWfmAgentDetailsArray() = default;

CQorError CWfmAgentDetailsArray::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAgentDetailsArray::Serialize0);
}

CQorError CWfmAgentDetailsArray::Serialize0(CArchive& ar)
{
    CQorError err = SerializeSortedArray(ar);
    if (err.IsFailed())
        return err;
    int count = static_cast<int>(m_teamNames.GetCount());
    if ((err = wfm::ArchiveCount(ar, count, 5)).IsFailed())
        return err;
    if (ar.IsStoring()) {
        POSITION pos = m_teamNames.GetStartPosition();
        while (pos) {
            int id = 0;
            CString name;
            m_teamNames.GetNextAssoc(pos, id, name);
            ar << id << name;
        }
        return CQorErrorOKClass();
    }
    m_teamNames.RemoveAll();
    for (int i = 0; i < count; ++i) {
        int id = 0;
        CString name;
        ar >> id >> name;
        m_teamNames.SetAt(id, name);
    }
    return CQorErrorOKClass();
}

CQorError WfmArchiveUserDetails(CArchive& ar, int userId)
{
    CWfmAgentDetails details;
    boost::intrusive_ptr<CWfmExternalResources> resources = GetCWfmExternalRes();
    if (ar.IsStoring()) {
        if (resources && !resources->WfmGetAgentDetails(userId, details))
            details = CWfmAgentDetails();
        return details.SerializeQor(ar);
    }
    CQorError err = details.SerializeQor(ar);
    if (!err.IsFailed() && resources)
        resources->WfmAddAgentDetails(details);
    return err;
}

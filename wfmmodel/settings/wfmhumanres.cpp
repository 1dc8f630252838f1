#include "wfmmodel/settings/wfmhumanres.h"

CQorError CWfmHumanResIdentifier::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmHumanResIdentifier::Serialize0);
}

CQorError CWfmHumanResIdentifier::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_type);
    wfm::ArchiveInt(ar, m_id);
    return CQorErrorOKClass();
}

BOOL CWfmHumanResIdentifierName::operator>(const CWfmHumanResIdentifierName& b) const
{
    auto key = [](int type) { return type == KWFM_HR_AGENT ? 1004 : type == KWFM_HR_QUEUE_GROUP ? KWFM_HR_QUEUE : type; };
    const int ka = key(m_type), kb = key(b.m_type);
    if (ka == KWFM_HR_FAVORITES) {
        if (kb != KWFM_HR_FAVORITES)
            return FALSE;
    } else {
        if (kb == KWFM_HR_FAVORITES)
            return TRUE;
        if (ka == KWFM_HR_WFM_GROUP && kb != KWFM_HR_WFM_GROUP)
            return FALSE;
    }
    if (ka != kb)
        return ka > kb;
    if (ka == KWFM_HR_QUEUE || ka == KWFM_HR_ONE_QUEUE) {
        if (b.m_id == -1)
            return FALSE;
        if (m_id <= -100 && b.m_id > -100)
            return FALSE;
        if (m_id > -100 && b.m_id <= -100)
            return TRUE;
    }
    return m_name.CompareNoCase(b.m_name) > 0;
}

CQorError CWfmHumanResIdentifierName::SerializeQor(CArchive& ar)
{
    CQorError err = CWfmHumanResIdentifier::SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return wfm::SerializeFramed(ar, GetCurrentSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveString(ar, m_name);
        return CQorErrorOKClass();
    });
}

CQorError CWfmHumanResIdentifierNameArray::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeValueArray(ar, static_cast<CArray<CWfmHumanResIdentifierName>&>(*this));
    });
}

BOOL CWfmHumanResIdentifierSortArray::operator==(const CWfmHumanResIdentifierSortArray& o) const
{
    if (GetCount() != o.GetCount())
        return FALSE;
    for (int i = 0; i < GetCount(); ++i) {
        bool found = false;
        for (int j = 0; j < o.GetCount() && !found; ++j)
            found = GetAt(i) == o.GetAt(j);
        if (!found)
            return FALSE;
    }
    return TRUE;
}

BOOL CWfmAllowedHumanResList::IsEmpty() const
{
    return m_agents.GetCount() == 0 || (m_agents.GetCount() == 1 && m_agents.GetAt(0).m_type == KWFM_HR_UNSET);
}

CQorError CWfmAllowedHumanResList::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        int allowed = m_allowed ? 1 : 0;
        wfm::ArchiveInt(ar, allowed);
        m_allowed = allowed;
        return m_agents.SerializeQor(ar);
    });
}

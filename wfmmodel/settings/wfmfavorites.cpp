#include "wfmmodel/settings/wfmfavorites.h"

CWfmDisplayFavoriteAgentsList& CWfmDisplayFavoriteAgentsList::operator=(const CWfmDisplayFavoriteAgentsList& o)
{
    if (this != &o) {
        m_id = o.m_id;
        m_owner = o.m_owner;
        m_public = o.m_public;
        m_name = o.m_name;
        m_list = o.m_list;
    }
    return *this;
}

CWfmDisplayFavoriteAgentsList::~CWfmDisplayFavoriteAgentsList() = default;

int CWfmDisplayFavoriteAgentsList::operator==(const CWfmDisplayFavoriteAgentsList& o) const
{
    return this == &o || (m_id == o.m_id && m_owner == o.m_owner && m_public == o.m_public && m_name == o.m_name &&
                          m_list == o.m_list);
}

CQorError CWfmDisplayFavoriteAgentsList::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_id);
        wfm::ArchiveInt(ar, m_owner);
        wfm::ArchiveInt(ar, m_public);
        wfm::ArchiveString(ar, m_name);
        return m_list.SerializeQor(ar);
    });
}

CWfmDisplayFavoritesListArray::~CWfmDisplayFavoritesListArray() = default;

int CWfmDisplayFavoritesListArray::operator==(const CWfmDisplayFavoritesListArray& o) const
{
    if (this == &o)
        return 1;
    if (GetCount() != o.GetCount())
        return 0;
    for (int i = 0; i < GetCount(); ++i) {
        bool found = false;
        for (int j = 0; j < o.GetCount() && !found; ++j)
            found = GetAt(i) && o.GetAt(j) && *GetAt(i) == *o.GetAt(j);
        if (!found)
            return 0;
    }
    return 1;
}

int CWfmDisplayFavoritesListArray::IsValidName(const CString& name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (GetAt(i) && GetAt(i)->GetListName() == name)
            return 0;
    }
    return 1;
}

void CWfmDisplayFavoritesListArray::GetVisibleLists(const boost::intrusive_ptr<CWfmDisplayFavoritesListArray>& target) const
{
    if (!target)
        return;
    for (int i = 0; i < GetCount(); ++i) {
        if (GetAt(i) && GetAt(i)->IsPublic())
            target->Add(GetAt(i));
    }
}

void CWfmDisplayFavoritesListArray::RemoveSharedLists(int user)
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (!GetAt(i) || GetAt(i)->GetOwner() != user)
            RemoveAt(i);
    }
}

int CWfmDisplayFavoritesListArray::MoveListPosition(int index, int up)
{
    const int other = up ? index - 1 : index + 1;
    if (index < 0 || index >= GetCount() || other < 0 || other >= GetCount())
        return 0;
    SwitchItems(index, other);
    return 1;
}

CQorError CWfmDisplayFavoritesListArray::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return SerializeSearchArray(ar);
    });
}

int CWfmDisplayFavoriteAgentsMng::operator==(const CWfmDisplayFavoriteAgentsMng& o) const
{
    if (this == &o)
        return 1;
    if (GetItemCount() != o.GetItemCount())
        return 0;
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const auto& e = m_entries[i];
        if (!e)
            return 0;
        auto theirs = o.GetData(e->GetID());
        if (theirs ? (!e->m_data || *e->m_data != *theirs) : e->m_data != nullptr)
            return 0;
    }
    return 1;
}

int CWfmDisplayFavoriteAgentsMng::GetAgentVisibleFavoritesList(
    int user, const boost::intrusive_ptr<CWfmDisplayFavoritesListArray>& target) const
{
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const auto& e = m_entries[i];
        if (e && e->GetID() != user && e->m_data)
            e->m_data->GetVisibleLists(target);
    }
    return target && target->GetCount() > 0;
}

boost::intrusive_ptr<CWfmDisplayFavoritesListArray> CWfmDisplayFavoriteAgentsMng::GetAllFavoritesList(int user) const
{
    auto own = GetData(user);
    boost::intrusive_ptr<CWfmDisplayFavoritesListArray> all = own ? own->Clone() : new CWfmDisplayFavoritesListArray;
    GetAgentVisibleFavoritesList(user, all);
    return all;
}

boost::intrusive_ptr<CWfmDisplayFavoriteAgentsList> CWfmDisplayFavoriteAgentsMng::GetListById(int id) const
{
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const auto& e = m_entries[i];
        boost::intrusive_ptr<CWfmDisplayFavoriteAgentsList> list;
        if (e && e->m_data && e->m_data->Lookup(id, list))
            return list;
    }
    return {};
}

#include "sharedcore/settings/zunrights.h"

#include <cwchar>

#include "sharedcore/framework/sharedcorestrings.h"

CZunRights::CZunRights(int id, const CString& name) : m_nID(id), m_strName(name) {}

CZunRights::CZunRights(const CZunRights& other) : CReferenceCount(), CQorSharedObjectT(other), m_nID(-1)
{
    *this = other;
}

CZunRights& CZunRights::operator=(const CZunRights& other)
{
    if (this == &other)
        return *this;
    m_nID = other.m_nID;
    m_strName = other.m_strName;
    m_rights.RemoveAll();
    for (int i = 0; i < other.m_rights.GetCount(); ++i) {
        const CRightPropertyPtr& item = other.m_rights.GetItemRefByPos(i);
        if (item)
            AddRight(item->GetID(), item->GetValue(), item->IsVisible());
    }
    return *this;
}

CZunRights::CZunRights(CZunRights&& other) noexcept : CReferenceCount(), CQorSharedObjectT(other), m_nID(-1)
{
    *this = std::move(other);
}

CZunRights& CZunRights::operator=(CZunRights&& other) noexcept
{
    if (this == &other)
        return *this;
    m_nID = other.m_nID;
    m_strName = other.m_strName;
    m_rights.RemoveAll();
    for (int i = 0; i < other.m_rights.GetCount(); ++i)
        m_rights.AddItem(other.m_rights.GetItemRefByPos(i));
    other.m_rights.RemoveAll();
    return *this;
}

CZunRights::~CZunRights() = default;

int CZunRights::GetValue(int id) const
{
    const CRightPropertyPtr item = m_rights.GetItemByID(id);
    return item ? item->GetValue() : 0;
}

void CZunRights::SetValue(int id, int value, bool)
{
    SetValue(id, value);
}

void CZunRights::SetValue(int id, int value)
{
    const CRightPropertyPtr item = m_rights.GetItemByID(id);
    if (item)
        item->SetValue(value);
}

void CZunRights::GetGroupOrder(CStringArray& groups) const
{
    groups.RemoveAll();
    groups.Add(CString(L"General"));
}

void CZunRights::SetRightsArr(const RIGHTS& rights)
{
    if (&rights == &m_rights)
        return;
    m_rights.RemoveAll();
    for (int i = 0; i < rights.GetCount(); ++i)
        m_rights.AddItem(rights.GetItemRefByPos(i));
}

bool CZunRights::operator==(const CZunRights& other) const
{
    if (this == &other)
        return true;
    if (m_nID != other.m_nID || m_strName.Compare(other.m_strName.GetString()) != 0 ||
        m_rights.GetCount() != other.m_rights.GetCount())
        return false;
    for (int i = 0; i < m_rights.GetCount(); ++i) {
        const CRightPropertyPtr& a = m_rights.GetItemRefByPos(i);
        const CRightPropertyPtr& b = other.m_rights.GetItemRefByPos(i);
        if (a == b)
            continue;
        if (!a || !b || *a != *b)
            return false;
    }
    return true;
}

void CZunRights::AddRight(int id, int value, bool visible)
{
    m_rights.AddItem(CRightPropertyPtr(new CRightProperty(id, value, visible)));
}

// ---------------------------------------------------------------------------

int ParseRightOptions(const CString& options, CRightOptionArray& out)
{
    out.RemoveAll();
    int pos = 0;
    int index = 0;
    const int length = options.GetLength();
    while (pos <= length && length > 0) {
        int end = options.Find(L';', pos);
        if (end < 0)
            end = length;
        const CString entry = options.Mid(pos, end - pos);
        TRightOption option;
        const int colon = entry.ReverseFind(L':');
        if (colon >= 0) {
            option.m_strText = entry.Left(colon);
            option.m_nValue = static_cast<int>(std::wcstol(entry.Mid(colon + 1).GetString(), nullptr, 10));
        } else {
            option.m_strText = entry;
            option.m_nValue = index;
        }
        out.Add(option);
        ++index;
        pos = end + 1;
    }
    return static_cast<int>(out.GetSize());
}

void CRightsUI::AddDescriptions(TRightsDesc desc)
{
    if (desc.m_strOptions.IsEmpty())
        desc.m_strOptions = L"No;Yes";
    m_descs[desc.m_nID] = std::move(desc);
}

const TRightsDesc& CRightsUI::GetRightsDesc(int id) const
{
    static const TRightsDesc empty;
    const auto it = m_descs.find(id);
    return it == m_descs.end() ? empty : it->second;
}

CString CZunRightsError()
{
    return LoadSharedCoreString(18053, CString(L"Insufficient rights to complete this operation"));
}

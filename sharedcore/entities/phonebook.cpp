#include "sharedcore/entities/phonebook.h"

namespace {
CString Trimmed(CString text)
{
    text.Trim();
    return text;
}
}  // namespace

CAgendaName::CAgendaName(const CString& name, const CString& phone, int agentID)
    : m_name(Trimmed(name)), m_phone(Trimmed(phone)), m_agentID(agentID)
{
}

bool CAgendaName::operator==(const CAgendaName& o) const
{
    return this == &o ||
           (m_name.CompareNoCase(o.m_name.GetString()) == 0 && m_phone.CompareNoCase(o.m_phone.GetString()) == 0);
}

CString CAgendaName::FormatForDisplay() const
{
    CString text;
    text.Format(L"%s(%s)", m_name.GetString(), m_phone.GetString());
    return text;
}

INT_PTR CAgendaNameArray::Find(const CString& name, int agentID) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).GetAgentID() == agentID && GetAt(i).GetName().CompareNoCase(name.GetString()) == 0)
            return i;
    return -1;
}

int CAgendaNameArray::TryAddInArray(const CString& name, const CString& phone, int agentID)
{
    const CAgendaName entry(name, phone, agentID);
    if (!entry.IsValid())
        return -1;
    return static_cast<int>(Add(entry));
}

bool CAgendaNameArray::DeleteEntry(const CString& name, int agentID)
{
    const INT_PTR i = Find(name, agentID);
    if (i < 0)
        return false;
    RemoveAt(i);
    return true;
}

bool CAgendaNameArray::FindPhoneByName(CString& phone, const CString& name, int agentID) const
{
    phone.Empty();
    const INT_PTR i = Find(name, agentID);
    if (i < 0)
        return false;
    phone = GetAt(i).GetPhone();
    return true;
}

bool CAgendaNameArray::FindPhone(const CString& phone, CAgendaName& entry) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).GetPhone().Compare(phone.GetString()) == 0) {
            entry = GetAt(i);
            return true;
        }
    return false;
}

bool CAgendaNameArray::UpdateContact(const CString& oldName, const CString& phone, int agentID, const CString& newName)
{
    const CAgendaName entry(newName, phone, agentID);
    if (!entry.IsValid())
        return false;
    const INT_PTR i = Find(oldName, agentID);
    if (i < 0)
        return false;
    SetAt(i, entry);
    return true;
}

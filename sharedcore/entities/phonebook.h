#pragma once
// The phone book of an agent: contact names with their numbers, kept in
// insertion order (duplicates allowed), looked up by name or by number.
#include "platform/collections.h"
#include "platform/cstring.h"

class CAgendaName
{
public:
    // Both texts are kept trimmed.
    explicit CAgendaName(const CString& name = CString(), const CString& phone = CString(), int agentID = -1);

    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CString& GetPhone() const { return m_phone; }
    void SetPhone(const CString& phone) { m_phone = phone; }
    int GetAgentID() const { return m_agentID; }
    void SetAgentID(int id) { m_agentID = id; }

    bool IsValid() const { return !m_name.IsEmpty() && !m_phone.IsEmpty(); }
    // Names and numbers compare without case; the agent takes no part.
    bool operator==(const CAgendaName& o) const;
    bool operator!=(const CAgendaName& o) const { return !(*this == o); }
    CString FormatForDisplay() const;

private:
    CString m_name;
    CString m_phone;
    int m_agentID;
};

class CAgendaNameArray : public CArray<CAgendaName, const CAgendaName&>
{
public:
    // The position of the new entry; -1 (nothing added) when a text is empty.
    int TryAddInArray(const CString& name, const CString& phone, int agentID);
    bool DeleteEntry(const CString& name, int agentID);
    bool FindPhoneByName(CString& phone, const CString& name, int agentID) const;
    // The number compares exactly.
    bool FindPhone(const CString& phone, CAgendaName& entry) const;
    bool UpdateContact(const CString& oldName, const CString& phone, int agentID, const CString& newName);

private:
    INT_PTR Find(const CString& name, int agentID) const;
};

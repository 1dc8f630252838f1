#pragma once
// The IPv4 ranges a VoIP component checks a peer address against: each
// range allows or denies, the first range containing the address decides.
// Stored in an ini file under VALIDATION_IP_LIST.
#include <vector>

#include "baselib/runtime/bool3.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CVoipValidationIPItem
{
public:
    static constexpr DWORD UNREADABLE = 0xFFFFFFFF;

    CVoipValidationIPItem() = default;
    CVoipValidationIPItem(DWORD from, DWORD to, int type) : m_from(from), m_to(to), m_type(type) {}
    // "from;to;type"; an unreadable text gives an unreadable range.
    explicit CVoipValidationIPItem(const CString& text);
    CString FormatText() const;

    bool operator==(const CVoipValidationIPItem& o) const
    {
        return m_from == o.m_from && m_to == o.m_to && m_type == o.m_type;
    }
    bool operator!=(const CVoipValidationIPItem& o) const { return !(*this == o); }

    DWORD m_from = UNREADABLE;
    DWORD m_to = UNREADABLE;
    int m_type = 1;  // 1 Allow, 0 Deny
};

class CVoipValidationIPList
{
public:
    // One range: every address allowed.
    CVoipValidationIPList();

    bool operator==(const CVoipValidationIPList& o) const { return m_items == o.m_items; }
    bool operator!=(const CVoipValidationIPList& o) const { return !(*this == o); }

    // -1 for an unreadable or reversed range; the index of an equal range
    // already held; else the new index.
    int AddItem(const CVoipValidationIPItem& item);
    void RemoveAll() { m_items.clear(); }
    const std::vector<CVoipValidationIPItem>& GetItems() const { return m_items; }

    BOOL3 IsIPV4AddressAllowed(DWORD address) const;
    BOOL3 IsIPV4AddressAllowed(const CString& address) const;
    void LoadFromIni(const CString& file, const CString& section);
    void SaveToIni(const CString& file, const CString& section) const;

private:
    std::vector<CVoipValidationIPItem> m_items;
};

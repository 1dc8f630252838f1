#include "sharedcore/business/voipvalidation.h"

#include <cwchar>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "platform/collections.h"
#include "platform/ini.h"

namespace {

const wchar_t KEY_VALIDATION_IP_LIST[] = L"VALIDATION_IP_LIST";

bool ReadType(const CString& text, int& type)
{
    if (text.IsEmpty())
        return false;
    wchar_t* end = nullptr;
    const long v = std::wcstol(text.GetString(), &end, 10);
    if (end == text.GetString() || *end != 0)
        return false;
    type = static_cast<int>(v);
    return true;
}

}  // namespace

CVoipValidationIPItem::CVoipValidationIPItem(const CString& text)
{
    CStringArray fields;
    CUtils::SplitString(text, CString(L";"), fields, TRUE);
    if (fields.GetSize() < 3)
        return;
    int type = -1;
    DWORD from = 0;
    DWORD to = 0;
    if (!ReadType(fields[2], type) || (type != 0 && type != 1) ||
        !CUtils::IPv4AddressStringToDWORD(fields[0], from) || !CUtils::IPv4AddressStringToDWORD(fields[1], to))
        return;
    m_from = from;
    m_to = to;
    m_type = type;
}

CString CVoipValidationIPItem::FormatText() const
{
    CString from, to, text;
    CUtils::IPv4AddressDWORDToString(m_from, from);
    CUtils::IPv4AddressDWORDToString(m_to, to);
    text.Format(L"%s;%s;%d", from.GetString(), to.GetString(), m_type);
    return text;
}

CVoipValidationIPList::CVoipValidationIPList()
{
    m_items.emplace_back(0u, 0xFFFFFFFFu, 1);
}

int CVoipValidationIPList::AddItem(const CVoipValidationIPItem& item)
{
    if ((item.m_from == CVoipValidationIPItem::UNREADABLE && item.m_to == CVoipValidationIPItem::UNREADABLE) ||
        item.m_from > item.m_to)
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == item)
            return static_cast<int>(i);
    m_items.push_back(item);
    return static_cast<int>(m_items.size() - 1);
}

BOOL3 CVoipValidationIPList::IsIPV4AddressAllowed(DWORD address) const
{
    for (const CVoipValidationIPItem& item : m_items) {
        if (address < item.m_from || address > item.m_to)
            continue;
        if (item.m_type == 1)
            return BOOL3(bool3_true);
        if (item.m_type == 0)
            return BOOL3(bool3_false);
    }
    return BOOL3(bool3_undefined);
}

BOOL3 CVoipValidationIPList::IsIPV4AddressAllowed(const CString& address) const
{
    DWORD value = 0;
    if (!CUtils::IPv4AddressStringToDWORD(address, value))
        return BOOL3(bool3_undefined);
    return IsIPV4AddressAllowed(value);
}

void CVoipValidationIPList::LoadFromIni(const CString& file, const CString& section)
{
    m_items.clear();
    std::vector<wchar_t> buffer(8192);
    const CString def = CVoipValidationIPList().m_items[0].FormatText();
    ::GetPrivateProfileStringW(section.GetString(), KEY_VALIDATION_IP_LIST, def.GetString(), buffer.data(),
                               static_cast<DWORD>(buffer.size()), file.GetString());
    CStringArray parts;
    CUtils::SplitString(CString(buffer.data()), CString(L","), parts, TRUE);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i)
        if (!parts[i].IsEmpty())
            AddItem(CVoipValidationIPItem(parts[i]));
}

void CVoipValidationIPList::SaveToIni(const CString& file, const CString& section) const
{
    CString value;
    for (const CVoipValidationIPItem& item : m_items)
        value += item.FormatText() + L",";
    ::WritePrivateProfileStringW(section.GetString(), KEY_VALIDATION_IP_LIST, value.GetString(), file.GetString());
}

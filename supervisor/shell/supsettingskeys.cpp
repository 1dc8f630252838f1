#include "supervisor/shell/supsettingskeys.h"

#include <cwctype>
#include <string>

#include "baselib/sysinfo/separators.h"
#include "platform/ini.h"
#include "platform/ui/winuser.h"

namespace supkeys {

namespace {

int PartOrMissing(const CString& part)
{
    const std::wstring text(CString(part).Trim().GetString());
    if (text.empty())
        return -1;
    size_t used = 0;
    try {
        const int value = std::stoi(text, &used, 10);
        return used == text.size() ? value : -1;
    } catch (...) {
        return -1;
    }
}

CString ReadText(const CString& iniPath, LPCWSTR section, LPCWSTR key)
{
    // The reader's limit of one value.
    std::wstring buffer(16384, L'\0');
    const DWORD length = ::GetPrivateProfileStringW(section, key, L"", buffer.data(),
                                                    static_cast<DWORD>(buffer.size()), iniPath.GetString());
    return CString(buffer.c_str(), static_cast<int>(length));
}

void WriteInt(const CString& iniPath, LPCWSTR section, LPCWSTR key, int value)
{
    ::WritePrivateProfileStringW(section, key, std::to_wstring(value).c_str(), iniPath.GetString());
}

}  // namespace

CString FormatLastSelectedItem(int first, int second)
{
    CString text;
    text.Format(L"%d%s%d", first, GetSeparator1W().GetString(), second);
    return text;
}

std::pair<int, int> ParseLastSelectedItem(const CString& text)
{
    const int separator = text.Find(GetSeparator1W());
    if (separator < 0)
        return {PartOrMissing(text), -1};
    return {PartOrMissing(text.Left(separator)), PartOrMissing(text.Mid(separator + GetSeparator1W().GetLength()))};
}

std::pair<int, int> ReadLastSelectedItem(const CString& iniPath)
{
    return ParseLastSelectedItem(ReadText(iniPath, SECTION_AGENT_STATUS, KEY_LAST_SELECTED_ITEM));
}

void WriteLastSelectedItem(const CString& iniPath, int first, int second)
{
    ::WritePrivateProfileStringW(SECTION_AGENT_STATUS, KEY_LAST_SELECTED_ITEM,
                                 FormatLastSelectedItem(first, second).GetString(), iniPath.GetString());
}

QueueSelectLayout ReadQueueSelectLayout(const CString& iniPath)
{
    const int defaultHeight = ::GetSystemMetrics(SM_CYVIRTUALSCREEN) * 2 / 5;
    QueueSelectLayout layout;
    layout.width = static_cast<int>(
        ::GetPrivateProfileIntW(SECTION_QUEUES_STATUS, KEY_QUEUES_SELECT_WIDTH, 300, iniPath.GetString()));
    layout.height = static_cast<int>(
        ::GetPrivateProfileIntW(SECTION_QUEUES_STATUS, KEY_QUEUES_SELECT_HEIGHT, defaultHeight, iniPath.GetString()));
    layout.ascending =
        ::GetPrivateProfileIntW(SECTION_QUEUES_STATUS, KEY_QUEUES_SELECT_SORT_ASC, 1, iniPath.GetString()) == 1;
    return layout;
}

void WriteQueueSelectLayout(const CString& iniPath, const QueueSelectLayout& layout)
{
    WriteInt(iniPath, SECTION_QUEUES_STATUS, KEY_QUEUES_SELECT_WIDTH, layout.width);
    WriteInt(iniPath, SECTION_QUEUES_STATUS, KEY_QUEUES_SELECT_HEIGHT, layout.height);
    WriteInt(iniPath, SECTION_QUEUES_STATUS, KEY_QUEUES_SELECT_SORT_ASC, layout.ascending ? 1 : 0);
}

bool IsStorableExtensionBase(const CString& base)
{
    for (int i = 0; i < base.GetLength(); ++i) {
        const wchar_t c = base[i];
        if (!(std::iswalnum(c) || c == L'-'))
            return false;
    }
    return true;
}

}  // namespace supkeys

#include "eventmsg/eventmsg.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/textconv.h"

namespace {

// Sorted by id so that lookups can search it.
constexpr std::array<EVENT_MESSAGE_ENTRY, 42> kTable{{
    // Categories.
    {0x00000001u, L"Brantis-Application\r\n"},
    {0x00000002u, L"Brantis-Dialogic\r\n"},
    {0x00000003u, L"Brantis-SNMP\r\n"},
    // Success.
    {0x0001012Du, L"ZunServer started successfully.\r\n"},
    {0x0001012Eu, L"ZunServer stopped successfully.\r\n"},
    {0x000301F5u, L"\"%1\" started successfully.\r\n"},
    {0x000301F6u, L"\"%1\" stopped successfully.\r\n"},
    {0x00040191u, L"\"%1\" started successfully.\r\n"},
    {0x00040192u, L"\"%1\" stopped successfully.\r\n"},
    {0x00050259u, L"Loaded by SNMP service.\r\n"},
    {0x0005025Bu, L"Unloaded by SNMP service.\r\n"},
    // Informational.
    {0x4001012Cu, L"%1\r\n"},
    {0x400203E9u, L"\"%1\" started successfully.\r\n"},
    {0x400203EAu, L"\"%1\" was successfully installed.\r\n"},
    {0x400203EBu, L"\"%1\" was successfully uninstalled.\r\n"},
    {0x400203ECu, L"\"%1\" stopped successfully.\r\n"},
    {0x400203EDu, L"\"%1\" paused successfully.\r\n"},
    {0x400203EEu, L"\"%1\" continued successfully.\r\n"},
    {0x400203F2u, L"Beep Interval has been set to %1 milliseconds.\r\n"},
    {0x400203F3u, L"\"%1\" was successfully shutdown.\r\n"},
    {0x400301F4u, L"%1\r\n"},
    {0x40040190u, L"%1\r\n"},
    {0x40050258u, L"Loaded by SNMP service.\r\n"},
    {0x40050260u, L"Sent command: \"%1\".\r\n"},
    {0x40050262u, L"Executed command: \"%1\".\r\n"},
    // Warnings.
    {0x80010065u, L"%1\r\n"},
    {0x80010066u, L"%1\r\n"},
    {0x80010068u, L"%1\r\n"},
    {0x80010069u, L"ZunServer Start Fail! -> %1\r\n"},
    {0x800400C9u, L"%1\r\n"},
    {0x800400CAu, L"%1\r\n"},
    // Errors.
    {0xC0010067u, L"%1\r\n"},
    {0xC00203EFu, L"Failed to connect to the Service Control Manager, ErrorCode:%1.\r\n"},
    {0xC00203F0u, L"Failed to open the service, ErrorCode:%1.\r\n"},
    {0xC00203F1u, L"Failed to delete the service, ErrorCode:%1.\r\n"},
    {0xC005025Au, L"Loading error: \"%1\".\r\n"},
    {0xC005025Cu, L"Error: \"%1\".\r\n"},
    {0xC005025Du, L"Shared Memory error: \"%1\".\r\n"},
    {0xC005025Eu, L"SnmpExtensionQuery error: \"%1\".\r\n"},
    {0xC005025Fu, L"SNMP Error: \"%1\".\r\n"},
    {0xC0050261u, L"Sent command error: \"%1\".\r\n"},
    {0xC0050263u, L"Executing command error: \"%1\".\r\n"},
}};

constexpr bool IsSorted()
{
    for (std::size_t i = 1; i < kTable.size(); ++i) {
        if (kTable[i - 1].id >= kTable[i].id)
            return false;
    }
    return true;
}
static_assert(IsSorted(), "the message table must stay sorted by id");

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

std::span<const EVENT_MESSAGE_ENTRY> GetEventMessageTable() noexcept
{
    return {kTable.data(), kTable.size()};
}

const wchar_t* GetEventMessageText(DWORD id) noexcept
{
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), id,
                                     [](const EVENT_MESSAGE_ENTRY& e, DWORD key) { return e.id < key; });
    return (it != kTable.end() && it->id == id) ? it->text : nullptr;
}

const wchar_t* GetEventCategoryName(DWORD category) noexcept
{
    switch (category) {
    case 1:
        return L"Brantis-Application";
    case 2:
        return L"Brantis-Dialogic";
    case 3:
        return L"Brantis-SNMP";
    default:
        return nullptr;
    }
}

std::wstring ExpandEventInserts(std::wstring_view text, std::span<const LPCWSTR> strings)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c != L'%' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        const wchar_t next = text[i + 1];
        if (IsDigit(next) && next != L'0') {
            // One or two digits: %1 to %99.
            std::size_t end = i + 2;
            std::size_t number = static_cast<std::size_t>(next - L'0');
            if (end < text.size() && IsDigit(text[end])) {
                number = number * 10 + static_cast<std::size_t>(text[end] - L'0');
                ++end;
            }
            // An optional printf-style "!format!" belongs to the insert; the
            // string goes in as it is whatever the format says.
            if (end < text.size() && text[end] == L'!') {
                const std::size_t close = text.find(L'!', end + 1);
                if (close != std::wstring_view::npos)
                    end = close + 1;
            }
            if (number <= strings.size()) {
                const LPCWSTR s = strings[number - 1];
                if (s != nullptr)
                    out += s;
            } else {
                out.append(text.substr(i, end - i));
            }
            i = end;
            continue;
        }
        switch (next) {
        case L'0':
            return out;
        case L'%':
            out += L'%';
            break;
        case L'n':
            out += L"\r\n";
            break;
        case L'r':
            out += L'\r';
            break;
        case L't':
            out += L'\t';
            break;
        case L'.':
        case L'!':
        case L' ':
            out += next;
            break;
        default:
            out += L'%';
            out += next;
            break;
        }
        i += 2;
    }
    return out;
}

std::wstring FormatEventMessage(DWORD id, std::span<const LPCWSTR> strings, bool* found)
{
    const wchar_t* text = GetEventMessageText(id);
    if (found != nullptr)
        *found = text != nullptr;
    if (text != nullptr)
        return ExpandEventInserts(text, strings);

    std::wstring out = L"The description for Event ID " + std::to_wstring(EventMessageCode(id)) +
                       L" cannot be found. The following information was included with the event:\r\n";
    for (const LPCWSTR s : strings) {
        if (s != nullptr)
            out += s;
        out += L"\r\n";
    }
    return out;
}

std::wstring GetEventMessageFilePath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&GetEventMessageText), &info) == 0 || info.dli_fname == nullptr)
        return std::wstring();
    std::string path(info.dli_fname);
    if (!path.empty() && path.front() != '/') {
        // A relative loader name: resolve it so the registration stays valid
        // whatever the reader's working folder is.
        char resolved[4096];
        if (::realpath(path.c_str(), resolved) != nullptr)
            path = resolved;
    }
    return platform::Utf8ToWide(path);
}

// Socket addresses from untrusted text (ini files, settings, peers' lists)
// must parse without crashing, and what resolves must format and parse back
// to the same address. Host names are never looked up here: only texts made
// of the characters of numeric addresses are resolved.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "netlink/socket/sockaddr.h"
#include "platform/textconv.h"

namespace {

// Whether resolving the text stays off the network: its host part is empty
// or a numeric address.
bool NumericOnly(const std::wstring& text)
{
    const std::wstring host = text.substr(0, text.find(L':'));
    std::string narrow;
    for (wchar_t c : host) {
        const bool ok = (c >= L'0' && c <= L'9') || c == L'.' || c == L'x' || c == L'X' || (c >= L'a' && c <= L'f') ||
                        (c >= L'A' && c <= L'F');
        if (!ok)
            return false;
        narrow += static_cast<char>(c);
    }
    in_addr in{};
    return narrow.empty() || ::inet_aton(narrow.c_str(), &in) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::wstring text = platform::Utf8ToWide(bytes);
    // Text stops at the first NUL, as it does for every caller.
    text = text.c_str();

    CSockAddr address(text.c_str());
    const unsigned short port = address.GetPort();
    std::size_t colons = 0;
    for (wchar_t c : text)
        colons += c == L':' ? 1 : 0;
    if (colons >= 2 && (port != 0 || address.IsValid()))
        std::abort();  // two colons or more: an empty address

    CSockAddr copy(address);
    if (!NumericOnly(text))
        return 0;

    const BOOL valid = address.IsValid();
    const CString formatted = static_cast<CString>(address);
    if (valid != (formatted.IsEmpty() ? FALSE : TRUE))
        std::abort();
    if (valid) {
        CSockAddr again(formatted.GetString());
        if (!again.IsValid() || !(again == address) || again.GetPort() != address.GetPort())
            std::abort();
        if (!(copy == address))
            std::abort();
        // The network and broadcast forms never exceed dotted text.
        const CString network = address.GetNetworkAddress(CString(L"255.255.0.0"));
        if (network.GetLength() > 15)
            std::abort();
    }

    std::wstring mutableText = text;
    sockaddr out{};
    int length = sizeof(out);
    if (::WSAStringToAddressW(mutableText.data(), AF_INET, nullptr, &out, &length) == 0) {
        wchar_t back[22] = {};
        DWORD backLength = 22;
        if (::WSAAddressToStringW(&out, sizeof(out), nullptr, back, &backLength) != 0)
            std::abort();
        sockaddr again{};
        int againLength = sizeof(again);
        if (::WSAStringToAddressW(back, AF_INET, nullptr, &again, &againLength) != 0 ||
            std::memcmp(&out, &again, sizeof(sockaddr)) != 0)
            std::abort();
    }
    return 0;
}

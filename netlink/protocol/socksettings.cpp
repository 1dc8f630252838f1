#include "netlink/protocol/socksettings.h"

#include <string.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "baselib/security/secretwipe.h"
#include "baselib/sysinfo/utils.h"
#include "platform/env.h"
#include "platform/ini.h"
#include "platform/knownfolders.h"
#include "platform/textconv.h"

QOR_KEY_ENC<8> KEY_SOCK_ENCRYPT;

namespace {

// The phrase every installation used before it became a setting.
constexpr char kBuiltInSockPassPhrase[] = "Wq9!vbn_Tz4@mop=Lr2%hux";
static_assert(sizeof(kBuiltInSockPassPhrase) - 1 == 23, "the socket pass phrase has 23 characters");

std::wstring Widen(const char* ascii)
{
    return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
}

// The configured text of a setting, or empty.
std::wstring ReadSetting(const char* variable, const wchar_t* key)
{
    if (const auto fromEnvironment = platform::GetProcessEnvironment(Widen(variable));
        fromEnvironment && !fromEnvironment->empty())
        return *fromEnvironment;
    const CString path = QorGetNetlinkSettingsPath();
    wchar_t buffer[1024] = {};
    const DWORD length = ::GetPrivateProfileStringW(NETLINK_SETTINGS_SECTION, key, L"", buffer,
                                                    static_cast<DWORD>(std::size(buffer)), path.GetString());
    std::wstring text(buffer, length);
    ::explicit_bzero(buffer, sizeof(buffer));
    return text;
}

DWORD ClampFrameSize(unsigned long long total)
{
    if (total < SOCK_FRAME_SIZE_MIN)
        return SOCK_FRAME_SIZE_MIN;
    if (total > SOCK_FRAME_SIZE_LIMIT)
        return SOCK_FRAME_SIZE_LIMIT;
    return static_cast<DWORD>(total);
}

DWORD ReadMaxFrameSize()
{
    const std::wstring text = ReadSetting(SOCK_MAX_FRAME_SIZE_VARIABLE, SOCK_MAX_FRAME_SIZE_KEY);
    if (text.empty())
        return SOCK_MAX_FRAME_SIZE_DEFAULT;
    errno = 0;
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || text[0] == L'-')
        return SOCK_MAX_FRAME_SIZE_DEFAULT;
    return ClampFrameSize(value);
}

// 0 while not read yet.
std::atomic<DWORD> g_maxFrameSize{0};
std::atomic<unsigned long long> g_receiveBudget{0};
std::atomic<long long> g_receiveHeld{0};

unsigned long long ReadReceiveBudget()
{
    const std::wstring text = ReadSetting(SOCK_RECEIVE_BUDGET_VARIABLE, SOCK_RECEIVE_BUDGET_KEY);
    if (text.empty())
        return SOCK_RECEIVE_BUDGET_DEFAULT;
    errno = 0;
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || text[0] == L'-' || value == 0)
        return SOCK_RECEIVE_BUDGET_DEFAULT;
    return value;
}

// The key is made when the library loads, before anyone can encrypt.
struct SockKeyMaker {
    SockKeyMaker() { QorMakeSockEncryptKey(); }
} g_sockKeyMaker;

}  // namespace

CString QorGetNetlinkSettingsPath()
{
    std::wstring path = platform::KnownFolder(platform::KnownFolderId::AppData);
    path += L'/';
    path += REG_KEY_BRANTISDATA_NEW;
    path += L'/';
    path += NETLINK_SETTINGS_FILE;
    return CString(std::move(path));
}

void QorMakeSockEncryptKey()
{
    std::wstring configured = ReadSetting(SOCK_ENCRYPT_PASSPHRASE_VARIABLE, SOCK_ENCRYPT_PASSPHRASE_KEY);
    std::string phrase = configured.empty() ? std::string(kBuiltInSockPassPhrase)
                                            : platform::WideToCodePage(configured, CP_ACP);
    QOR_KEY_ENC<8> key;
    QorComputeMD5Code8(reinterpret_cast<const unsigned char*>(phrase.data()), static_cast<int>(phrase.size()), key);
    KEY_SOCK_ENCRYPT = key;
    qorsecret::Wipe(phrase);
    ::explicit_bzero(configured.data(), configured.size() * sizeof(wchar_t));
    ::explicit_bzero(key.key, sizeof(key.key));
}

DWORD QorGetSockMaxFrameSize()
{
    DWORD size = g_maxFrameSize.load(std::memory_order_acquire);
    if (size == 0) {
        size = ReadMaxFrameSize();
        DWORD expected = 0;
        if (!g_maxFrameSize.compare_exchange_strong(expected, size, std::memory_order_acq_rel))
            size = expected;
    }
    return size;
}

void QorSetSockMaxFrameSize(DWORD totalBytes)
{
    g_maxFrameSize.store(totalBytes == 0 ? 0 : ClampFrameSize(totalBytes), std::memory_order_release);
}

unsigned long long QorGetSockReceiveBudget()
{
    unsigned long long budget = g_receiveBudget.load(std::memory_order_acquire);
    if (budget == 0) {
        budget = ReadReceiveBudget();
        unsigned long long expected = 0;
        if (!g_receiveBudget.compare_exchange_strong(expected, budget, std::memory_order_acq_rel))
            budget = expected;
    }
    return budget;
}

void QorSetSockReceiveBudget(unsigned long long bytes)
{
    g_receiveBudget.store(bytes, std::memory_order_release);
}

bool QorAdjustSockReceiveMemory(long long delta, bool mayRefuse)
{
    const long long total = g_receiveHeld.fetch_add(delta, std::memory_order_relaxed) + delta;
    if (delta <= 0 || !mayRefuse || total <= static_cast<long long>(QorGetSockReceiveBudget()))
        return true;
    g_receiveHeld.fetch_sub(delta, std::memory_order_relaxed);
    return false;
}

long long QorGetSockReceiveMemoryHeld()
{
    return g_receiveHeld.load(std::memory_order_relaxed);
}

#pragma once
// Helpers of the updater tests: a private temporary folder per test, file
// writing and reading, bytes from hex, the socket processor and the update
// roots.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "autoupdate/client/qorappupdatemng.h"
#include "autoupdate/common/qorupdater.h"
#include "baselib/sysinfo/utils.h"
#include "netlink/socket/wsamanager.h"
#include "platform/cstring.h"
#include "platform/textconv.h"

namespace updtest {

using Bytes = std::vector<std::uint8_t>;

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorupd-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = std::filesystem::canonical(pattern);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    CString Text() const { return CString(platform::Utf8ToWide(m_path.string()).c_str()); }
    CString Text(const std::string& name) const
    {
        return CString(platform::Utf8ToWide((m_path / name).string()).c_str());
    }

private:
    std::filesystem::path m_path;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes Hex(const char* text)
{
    Bytes out;
    int nibble = -1;
    for (const char* p = text; *p; ++p) {
        int v;
        if (*p >= '0' && *p <= '9')
            v = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            v = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            v = *p - 'A' + 10;
        else
            continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

// The PEM text of a key's private or public half.
inline std::string PemOf(EVP_PKEY* key, bool isPrivate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (isPrivate)
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return text;
}

struct KeyPair {
    std::string privatePem;
    std::string publicPem;
};

// A new Ed25519 key pair.
inline KeyPair NewKeyPair()
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    KeyPair pair{PemOf(key, true), PemOf(key, false)};
    EVP_PKEY_free(key);
    return pair;
}

// Starts the process's socket processor unless it runs already.
inline bool StartSockets()
{
    CWSAManager& sockets = CWSAManager::GetInstance();
    return sockets.IsUp() || sockets.StartProcessor(20000).IsSuccess();
}

// Update paths may lie below the install folder and the temporary folder.
inline void SetUpdateRoots(const CString& installFolder)
{
    CStringArray roots;
    roots.Add(installFolder);
    roots.Add(CUtils::GetTempFolder());
    QorSetUpdatePathRoots(roots);
}

inline std::string Narrow(const CString& text) { return platform::WideToUtf8(std::wstring_view(text.GetString())); }

// The client with its log lines on stderr when QOR_UPDATE_TRACE is set.
class TracedClient : public CQorAppUpdateMng
{
protected:
    void LogDirectImpl(CString const& source, CString const& function, DWORD level,
                       CString const& message) const override
    {
        if (std::getenv("QOR_UPDATE_TRACE") != nullptr)
            std::fprintf(stderr, "[%u] %s %s: %s\n", level, Narrow(source).c_str(), Narrow(function).c_str(),
                         Narrow(message).c_str());
    }
    using CQorAppUpdateMng::LogDirectImpl;
};

}  // namespace updtest

#include "baselib/security/qorencryptfile.h"

#include "baselib/security/rc4.h"
#include "platform/textconv.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[8] = {'Y', 'R', 'C', 'N', 'E', 'R', 'O', 'Q'};
constexpr LONG kInvalidFile = static_cast<LONG>(0x800703EEu);
constexpr LONG kEndOfFile = static_cast<LONG>(0x80070026u);   // STRSAFE_E_END_OF_FILE
constexpr LONG kShortWrite = static_cast<LONG>(0x80070027u);
constexpr LONG kNotImpl = static_cast<LONG>(0x80004001u);
// A real header is well under a kilobyte; anything far larger is not ours.
constexpr std::uint32_t kMaxHeader = 1u << 20;
constexpr std::size_t kChunk = 65536;
constexpr ULONGLONG kEpochDiff = 11644473600ull;

CQorError LastError() { return CQorError(static_cast<LONG>(errno == ENOENT ? 2 : errno == EACCES ? 5 : 0x1F)); }

void PutU8(std::string& o, unsigned v) { o.push_back(static_cast<char>(v & 0xFF)); }
void PutU16(std::string& o, unsigned v) { PutU8(o, v); PutU8(o, v >> 8); }
void PutU32(std::string& o, std::uint32_t v) { PutU16(o, v & 0xFFFF); PutU16(o, v >> 16); }
void PutU64(std::string& o, std::uint64_t v) { PutU32(o, static_cast<std::uint32_t>(v)); PutU32(o, static_cast<std::uint32_t>(v >> 32)); }

// MFC's archive string form of a wide text: FF FE FF, the length in UTF-16
// units (1, 2+1 or 4+3 bytes), the UTF-16LE characters.
void PutString(std::string& o, const CString& s)
{
    const std::string u16 = platform::WideToUtf16LE(std::wstring_view(s.GetString(), static_cast<std::size_t>(s.GetLength())));
    const std::size_t units = u16.size() / 2;
    PutU8(o, 0xFF);
    PutU16(o, 0xFFFE);
    if (units < 0xFF) {
        PutU8(o, static_cast<unsigned>(units));
    } else if (units < 0xFFFE) {
        PutU8(o, 0xFF);
        PutU16(o, static_cast<unsigned>(units));
    } else {
        PutU8(o, 0xFF);
        PutU16(o, 0xFFFF);
        PutU32(o, static_cast<std::uint32_t>(units));
    }
    o += u16;
}

ULONGLONG ToFileTime(const struct timespec& t)
{
    if (t.tv_sec < -static_cast<time_t>(kEpochDiff))
        return 0;
    return (static_cast<ULONGLONG>(t.tv_sec + static_cast<time_t>(kEpochDiff))) * 10000000ull +
           static_cast<ULONGLONG>(t.tv_nsec) / 100u;
}

struct timespec FromFileTime(ULONGLONG ft)
{
    struct timespec t {};
    const ULONGLONG secs = ft / 10000000ull;
    t.tv_sec = static_cast<time_t>(secs) - static_cast<time_t>(kEpochDiff);
    t.tv_nsec = static_cast<long>((ft % 10000000ull) * 100u);
    return t;
}

std::string Narrow(LPCWSTR path) { return platform::WideToUtf8(path == nullptr ? L"" : path); }

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { if (m_fd >= 0) ::close(m_fd); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
private:
    int m_fd;
};

bool WriteAll(int fd, const void* data, std::size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

ssize_t ReadFull(int fd, void* data, std::size_t n)
{
    char* p = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

std::unique_ptr<CCryptKeyBase> MakeKey(int kind)
{
    std::unique_ptr<CCryptKeyBase> key;
    if (kind == 1)
        key = std::make_unique<CBLOBKey>();
    else if (kind == 2)
        key = std::make_unique<CPasswordKey>();
    return key;
}

CQorError UnknownVersion(int v)
{
    CString text;
    text.Format(L"Unknown serialize version %d", v);
    return CQorError(text);
}

// Streams a whole file through RC4 from `in` to `out`.
CQorError CipherStream(int in, int out, const unsigned char key[16])
{
    CQorRC4 rc4(key, 16);
    std::vector<unsigned char> buffer(kChunk + 8);
    for (;;) {
        const ssize_t n = ReadFull(in, buffer.data(), kChunk);
        if (n < 0)
            return LastError();
        if (n == 0)
            break;
        rc4.Process(buffer.data(), static_cast<std::size_t>(n));
        if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n)))
            return LastError();
    }
    OPENSSL_cleanse(buffer.data(), buffer.size());
    return CQorError();
}

} // namespace

// A bounded reader over the header image: every read checks what remains.
class CQorEncryptReader
{
public:
    CQorEncryptReader(const unsigned char* data, std::size_t size) : m_p(data), m_left(size) {}
    bool Bytes(void* out, std::size_t n)
    {
        if (n > m_left)
            return false;
        std::memcpy(out, m_p, n);
        m_p += n;
        m_left -= n;
        return true;
    }
    bool U8(unsigned& v) { unsigned char b = 0; if (!Bytes(&b, 1)) return false; v = b; return true; }
    bool U16(unsigned& v) { unsigned char b[2]; if (!Bytes(b, 2)) return false; v = b[0] | (b[1] << 8); return true; }
    bool U32(std::uint32_t& v)
    {
        unsigned char b[4];
        if (!Bytes(b, 4))
            return false;
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        return true;
    }
    bool U64(std::uint64_t& v)
    {
        std::uint32_t lo = 0, hi = 0;
        if (!U32(lo) || !U32(hi))
            return false;
        v = lo | (static_cast<std::uint64_t>(hi) << 32);
        return true;
    }
    // MFC's archive string, wide (FF FE FF tag) or narrow (ANSI bytes).
    bool String(CString& s)
    {
        bool wide = false;
        std::uint64_t len = 0;
        for (;;) {
            unsigned b = 0;
            if (!U8(b))
                return false;
            if (b < 0xFF) { len = b; break; }
            unsigned w = 0;
            if (!U16(w))
                return false;
            if (w == 0xFFFE) { wide = true; continue; }
            if (w < 0xFFFF) { len = w; break; }
            std::uint32_t d = 0;
            if (!U32(d))
                return false;
            if (d < 0xFFFFFFFFu) { len = d; break; }
            if (!U64(len))
                return false;
            break;
        }
        const std::uint64_t bytes = wide ? len * 2 : len;
        if (len > m_left || bytes > m_left)
            return false;
        std::wstring text = wide ? platform::Utf16LEToWide(m_p, static_cast<std::size_t>(bytes))
                                 : platform::CodePageToWide(std::string_view(reinterpret_cast<const char*>(m_p), static_cast<std::size_t>(bytes)), CP_ACP);
        m_p += bytes;
        m_left -= static_cast<std::size_t>(bytes);
        s = CString(text.c_str());
        return true;
    }
    // MFC's element count: 16-bit, or FFFF then 32-bit.
    bool Count(std::uint64_t& n)
    {
        unsigned w = 0;
        if (!U16(w))
            return false;
        if (w != 0xFFFF) { n = w; return true; }
        std::uint32_t d = 0;
        if (!U32(d))
            return false;
        if (d != 0xFFFFFFFFu) { n = d; return true; }
        return U64(n);
    }
    std::size_t Left() const { return m_left; }

private:
    const unsigned char* m_p;
    std::size_t m_left;
};

namespace {
CQorError Truncated() { return CQorError(CString(L"CArchiveException: 3, Attempted to read past the end of the archive")); }

// The version byte in front of each part: only version 0 is known.
CQorError ReadVersion0(CQorEncryptReader& in)
{
    unsigned version = 0;
    if (!in.U8(version))
        return Truncated();
    if (version != 0)
        return UnknownVersion(static_cast<int>(version));
    return CQorError();
}
} // namespace

CCryptKeyBase::CCryptKeyBase() : m_strProvider(L"Microsoft Enhanced Cryptographic Provider v1.0") {}
CCryptKeyBase::~CCryptKeyBase() { OPENSSL_cleanse(m_key, sizeof m_key); }

void CCryptKeyBase::Write(std::string& out) const
{
    PutU8(out, 0);
    PutString(out, m_strContainer);
    PutString(out, m_strProvider);
    PutU32(out, m_dwProvType);
    PutU32(out, m_algId);
}

CQorError CCryptKeyBase::Read(CQorEncryptReader& in)
{
    if (CQorError e = ReadVersion0(in); e.IsFailed())
        return e;
    std::uint32_t type = 0, alg = 0;
    if (!in.String(m_strContainer) || !in.String(m_strProvider) || !in.U32(type) || !in.U32(alg))
        return Truncated();
    m_dwProvType = type;
    m_algId = alg;
    return CQorError();
}

CBLOBKey::~CBLOBKey() { OPENSSL_cleanse(m_keyBytes.data(), m_keyBytes.size()); }

DWORD CBLOBKey::CreateKey()
{
    if (m_algId != 0x6801)
        return 0x80090008u;   // NTE_BAD_ALGID
    if (m_keyBytes.empty()) {
        m_keyBytes.resize(16);
        if (RAND_bytes(m_keyBytes.data(), 16) != 1)
            return 0x80090020u;   // NTE_FAIL
    }
    // A 128-bit RC4 key; a shorter stored key is zero-extended as the
    // provider's import does.
    std::memset(m_key, 0, sizeof m_key);
    std::memcpy(m_key, m_keyBytes.data(), std::min<std::size_t>(m_keyBytes.size(), 16));
    return 0;
}

void CBLOBKey::Write(std::string& out) const
{
    CCryptKeyBase::Write(out);
    PutU8(out, 0);
    PutU32(out, m_dwBlobType);
    const std::size_t n = m_keyBytes.size();
    if (n < 0xFFFF) {
        PutU16(out, static_cast<unsigned>(n));
    } else {
        PutU16(out, 0xFFFF);
        PutU32(out, static_cast<std::uint32_t>(n));
    }
    out.append(reinterpret_cast<const char*>(m_keyBytes.data()), n);
}

CQorError CBLOBKey::Read(CQorEncryptReader& in)
{
    CQorError e = CCryptKeyBase::Read(in);
    if (e.IsSuccess())
        e = ReadVersion0(in);
    if (e.IsFailed())
        return e;
    std::uint32_t blobType = 0;
    std::uint64_t n = 0;
    if (!in.U32(blobType) || !in.Count(n) || n > in.Left())
        return Truncated();
    m_dwBlobType = blobType;
    m_keyBytes.resize(static_cast<std::size_t>(n));
    if (n > 0 && !in.Bytes(m_keyBytes.data(), static_cast<std::size_t>(n)))
        return Truncated();
    return CQorError();
}

CPasswordKey::~CPasswordKey()
{
    if (m_strPassword.GetLength() > 0) {
        wchar_t* p = m_strPassword.GetBuffer();
        OPENSSL_cleanse(p, static_cast<std::size_t>(m_strPassword.GetLength()) * sizeof(wchar_t));
        m_strPassword.ReleaseBuffer(0);
    }
}

DWORD CPasswordKey::CreateKey()
{
    if (m_algId != 0x6801)
        return 0x80090008u;
    // CryptDeriveKey for a 128-bit RC4 key from an MD5 hash takes the hash
    // itself: MD5 of the password's UTF-16LE bytes.
    std::string bytes = platform::WideToUtf16LE(
        std::wstring_view(m_strPassword.GetString(), static_cast<std::size_t>(m_strPassword.GetLength())));
    unsigned int len = 0;
    const int ok = EVP_Digest(bytes.data(), bytes.size(), m_key, &len, EVP_md5(), nullptr);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return ok == 1 && len == 16 ? 0 : 0x80090020u;
}

void CPasswordKey::Write(std::string& out) const
{
    CCryptKeyBase::Write(out);
    PutU8(out, 0);
}

CQorError CPasswordKey::Read(CQorEncryptReader& in)
{
    CQorError e = CCryptKeyBase::Read(in);
    return e.IsFailed() ? e : ReadVersion0(in);
}

void CQorEncryptHeader::Write(std::string& out) const
{
    PutU8(out, 0);
    PutU32(out, m_pKey ? static_cast<std::uint32_t>(m_pKey->GetKeyKind()) : 0u);
    if (m_pKey)
        m_pKey->Write(out);
    PutU32(out, m_attributes.dwFileAttributes);
    PutU64(out, m_attributes.ftCreationTime);
    PutU64(out, m_attributes.ftLastAccessTime);
    PutU64(out, m_attributes.ftLastWriteTime);
    PutU32(out, m_attributes.nFileSizeHigh);
    PutU32(out, m_attributes.nFileSizeLow);
    PutString(out, m_strFileName);
}

CQorError CQorEncryptHeader::Read(const unsigned char* data, std::size_t size)
{
    CQorEncryptReader in(data, size);
    if (CQorError e = ReadVersion0(in); e.IsFailed())
        return e;
    std::uint32_t kind = 0;
    if (!in.U32(kind))
        return Truncated();
    m_pKey = MakeKey(static_cast<int>(kind));
    if (!m_pKey)
        return CQorError(kNotImpl);
    CQorError e = m_pKey->Read(in);
    if (e.IsFailed())
        return e;
    QOR_FILE_ATTRIBUTE_DATA a;
    if (!in.U32(a.dwFileAttributes) || !in.U64(a.ftCreationTime) || !in.U64(a.ftLastAccessTime) ||
        !in.U64(a.ftLastWriteTime) || !in.U32(a.nFileSizeHigh) || !in.U32(a.nFileSizeLow) || !in.String(m_strFileName))
        return Truncated();
    m_attributes = a;
    return CQorError();
}

CQorError QorEncryptFile(LPCWSTR source, LPCWSTR target, LPCWSTR password)
{
    const std::string src = Narrow(source);
    std::string dst = Narrow(target);
    if (dst.empty())
        dst = src + ".qorenc";
    Fd in(::open(src.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return LastError();
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return LastError();
    if (!S_ISREG(st.st_mode) || st.st_size == 0)
        return CQorError(kInvalidFile);

    CQorEncryptHeader header;
    if (password != nullptr && password[0] != 0) {
        auto key = std::make_unique<CPasswordKey>();
        key->m_strPassword = password;
        header.m_pKey = std::move(key);
    } else {
        header.m_pKey = std::make_unique<CBLOBKey>();
    }
    if (const DWORD rc = header.m_pKey->CreateKey(); rc != 0)
        return CQorError(rc);
    header.m_attributes.dwFileAttributes = (st.st_mode & 0222) == 0 ? 0x01u : 0x80u;
    header.m_attributes.ftCreationTime = ToFileTime(st.st_mtim);
    header.m_attributes.ftLastAccessTime = ToFileTime(st.st_atim);
    header.m_attributes.ftLastWriteTime = ToFileTime(st.st_mtim);
    header.m_attributes.nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
    header.m_attributes.nFileSizeLow = static_cast<DWORD>(st.st_size);
    const std::size_t slash = src.find_last_of('/');
    header.m_strFileName = CString(platform::Utf8ToWide(slash == std::string::npos ? src : src.substr(slash + 1)).c_str());

    // The file may carry its own key: owner-only.
    Fd out(::open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return LastError();
    std::string image;
    header.Write(image);
    std::string prefix(kMagic, sizeof kMagic);
    PutU32(prefix, static_cast<std::uint32_t>(image.size()));
    const bool written = WriteAll(out.get(), prefix.data(), prefix.size()) && WriteAll(out.get(), image.data(), image.size());
    OPENSSL_cleanse(image.data(), image.size());
    if (!written)
        return CQorError(kShortWrite);
    return CipherStream(in.get(), out.get(), header.m_pKey->GetKey());
}

CQorError QorDecryptFile(LPCWSTR source, LPCWSTR target, LPCWSTR password, BOOL bRestore)
{
    const std::string src = Narrow(source);
    Fd in(::open(src.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return LastError();
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return LastError();
    if (!S_ISREG(st.st_mode) || st.st_size == 0)
        return CQorError(kInvalidFile);

    char magic[8];
    if (ReadFull(in.get(), magic, 8) != 8)
        return CQorError(kEndOfFile);
    if (std::memcmp(magic, kMagic, 8) != 0)
        return CQorError(kNotImpl);
    unsigned char lenBytes[4];
    if (ReadFull(in.get(), lenBytes, 4) != 4)
        return CQorError(kEndOfFile);
    const std::uint32_t length = lenBytes[0] | (lenBytes[1] << 8) | (lenBytes[2] << 16) | (static_cast<std::uint32_t>(lenBytes[3]) << 24);
    // Checked against what the file holds before anything is allocated.
    if (static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(st.st_size) - 12u)
        return CQorError(kEndOfFile);
    if (length > kMaxHeader)
        return CQorError(kNotImpl);
    std::vector<unsigned char> image(length);
    if (ReadFull(in.get(), image.data(), length) != static_cast<ssize_t>(length))
        return CQorError(kEndOfFile);
    CQorEncryptHeader header;
    CQorError e = header.Read(image.data(), image.size());
    OPENSSL_cleanse(image.data(), image.size());
    if (e.IsFailed())
        return e;
    if (!header.m_pKey)
        return CQorError(kInvalidFile);

    if (password != nullptr && password[0] != 0) {
        auto* key = dynamic_cast<CPasswordKey*>(header.m_pKey.get());
        if (key == nullptr)
            return CQorError(kInvalidFile);
        key->m_strPassword = password;
    }

    std::string dst = Narrow(target);
    if (dst.empty()) {
        // The stored name comes from outside: only its last component is used,
        // so the output always lands beside the source.
        std::wstring name(header.m_strFileName.GetString(), static_cast<std::size_t>(header.m_strFileName.GetLength()));
        const std::size_t cut = name.find_last_of(L"/\\");
        if (cut != std::wstring::npos)
            name = name.substr(cut + 1);
        if (name.empty() || name == L"." || name == L".." || name.find(L'\0') != std::wstring::npos)
            return CQorError(kInvalidFile);
        const std::size_t slash = src.find_last_of('/');
        dst = (slash == std::string::npos ? std::string() : src.substr(0, slash + 1)) + platform::WideToUtf8(name);
    }
    if (const DWORD rc = header.m_pKey->CreateKey(); rc != 0)
        return CQorError(rc);
    Fd out(::open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return LastError();
    e = CipherStream(in.get(), out.get(), header.m_pKey->GetKey());
    if (e.IsFailed())
        return e;
    const QOR_FILE_ATTRIBUTE_DATA& a = header.m_attributes;
    if (bRestore && (a.dwFileAttributes != 0 || a.ftCreationTime != 0 || a.ftLastAccessTime != 0 || a.ftLastWriteTime != 0 ||
                     a.nFileSizeHigh != 0 || a.nFileSizeLow != 0)) {
        const struct timespec times[2] = {FromFileTime(a.ftLastAccessTime), FromFileTime(a.ftLastWriteTime)};
        if (::futimens(out.get(), times) != 0)
            return LastError();
        if ((a.dwFileAttributes & 0x01u) != 0 && ::fchmod(out.get(), 0400) != 0)
            return LastError();
    }
    return CQorError();
}

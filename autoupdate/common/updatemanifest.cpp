#include "autoupdate/common/updatemanifest.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>

#include "autoupdate/common/filemodule.h"
#include "autoupdate/common/launchmodule.h"
#include "autoupdate/common/qorupdater.h"
#include "autoupdate/common/updateapplication.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

const char* const kHeader = "QORUPDATEMANIFEST 1";
const char* const kSignatureWord = "signature";
constexpr std::size_t kMaxPemSize = 64u * 1024u;

CQorError Failure(HRESULT code, const CString& text)
{
    return CQorError(static_cast<EC_ERRORS>(code), std::make_shared<CQorErrorDescriptionString>(text));
}

CQorError Failure(HRESULT code, const wchar_t* format, const CString& argument)
{
    CString text;
    text.Format(format, argument.GetString());
    return Failure(code, text);
}

std::string Utf8(const CString& text) { return platform::WideToUtf8(std::wstring_view(text.GetString())); }
CString FromUtf8(const std::string& text) { return CString(platform::Utf8ToWide(text).c_str()); }

// Unifies the separators so that a module file names one entry however the
// peer writes it.
CString ManifestName(const CString& file)
{
    CString name = file;
    name.Replace(L'/', L'\\');
    return name;
}

std::string Encode(const std::string& text)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c <= 0x20 || c == '%' || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    // An empty text still takes one field.
    return out.empty() ? std::string("%00") : out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Decode(const std::string& field, std::string& out)
{
    out.clear();
    if (field == "%00")
        return true;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        if (i + 2 >= field.size())
            return false;
        const int hi = HexDigit(field[i + 1]);
        const int lo = HexDigit(field[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    // Names end at a NUL once they are texts, so one inside a field would
    // quietly name something shorter than what was written.
    return out.find('\0') == std::string::npos;
}

// Digits only, and no more than the size can hold.
bool ParseSize(const std::string& field, std::uint64_t& size)
{
    const char* const end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, size);
    return !field.empty() && error == std::errc() && stop == end;
}

std::vector<std::string> SplitFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        fields.emplace_back(line.substr(start, end - start));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    return fields;
}

std::string ToHex(const unsigned char* data, std::size_t size)
{
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += hex[data[i] >> 4];
        out += hex[data[i] & 0xF];
    }
    return out;
}

bool FromHex(const std::string& text, std::vector<unsigned char>& out)
{
    out.clear();
    if (text.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<unsigned char>(hi << 4 | lo));
    }
    return true;
}

bool IsSha256Hex(const std::string& text)
{
    if (text.size() != 64)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

// The algorithm word of a key; empty for a kind this engine does not sign
// with.
std::string AlgorithmOf(EVP_PKEY* key)
{
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_ED25519:
        return "ed25519";
    case EVP_PKEY_RSA:
        return "rsa-pss-sha256";
    case EVP_PKEY_EC:
        return "ecdsa-sha256";
    default:
        return std::string();
    }
}

PkeyPtr ReadKey(std::string_view pem, bool isPrivate)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio)
        return nullptr;
    EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                              : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    return PkeyPtr(key);
}

// Prepares a sign or verify context for the key's algorithm.
bool InitContext(EVP_MD_CTX* ctx, EVP_PKEY* key, bool sign)
{
    const bool ed = EVP_PKEY_get_base_id(key) == EVP_PKEY_ED25519;
    const EVP_MD* md = ed ? nullptr : EVP_sha256();
    EVP_PKEY_CTX* pctx = nullptr;
    const int ok = sign ? EVP_DigestSignInit(ctx, &pctx, md, nullptr, key)
                        : EVP_DigestVerifyInit(ctx, &pctx, md, nullptr, key);
    if (ok != 1)
        return false;
    if (EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA) {
        if (EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PSS_PADDING) != 1 ||
            EVP_PKEY_CTX_set_rsa_pss_saltlen(pctx, RSA_PSS_SALTLEN_DIGEST) != 1)
            return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- hashing

std::string QorSha256Hex(const void* data, std::size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1)
        return std::string();
    return ToHex(digest, length);
}

CQorError QorSha256File(const CString& path, std::string& hex, std::uint64_t& size)
{
    hex.clear();
    size = 0;
    const CString native = QorNativeUpdatePath(path);
    if (native.IsEmpty())
        return Failure(E_INVALIDARG, L"Cannot read '%s'", path);
    std::ifstream in(platform::NativePathBytes(std::wstring(native.GetString())), std::ios::binary);
    if (!in)
        return Failure(E_FAIL, L"Cannot read '%s'", path);
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        return Failure(E_FAIL, L"Cannot hash '%s'", path);
    std::vector<char> buffer(1 << 16);
    std::uint64_t total = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got > 0) {
            EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(got));
            total += static_cast<std::uint64_t>(got);
        }
    }
    if (in.bad())
        return Failure(E_FAIL, L"Cannot read '%s'", path);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return Failure(E_FAIL, L"Cannot hash '%s'", path);
    hex = ToHex(digest, length);
    size = total;
    return CQorError();
}

CQorError QorReadPemFile(const CString& path, std::string& pem)
{
    pem.clear();
    const CString native = QorNativeUpdatePath(path);
    if (native.IsEmpty())
        return Failure(E_INVALIDARG, L"No key file '%s'", path);
    std::ifstream in(platform::NativePathBytes(std::wstring(native.GetString())), std::ios::binary);
    if (!in)
        return Failure(E_FAIL, L"Cannot read the key file '%s'", path);
    std::string text(kMaxPemSize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got > kMaxPemSize)
        return Failure(E_INVALIDARG, L"The key file '%s' is too large", path);
    text.resize(got);
    pem = std::move(text);
    return CQorError();
}

// --------------------------------------------------------------- manifest

void CUpdateManifest::Clear()
{
    m_strApplication.Empty();
    m_files.clear();
    m_launches.clear();
}

CQorError CUpdateManifest::AddFile(const CString& moduleFile, const CString& sourcePath)
{
    std::string hex;
    std::uint64_t size = 0;
    CQorError result = QorSha256File(sourcePath, hex, size);
    if (result.IsFailed())
        return result;
    AddFileDigest(moduleFile, hex, size);
    return CQorError();
}

void CUpdateManifest::AddFileDigest(const CString& moduleFile, const std::string& sha256Hex, std::uint64_t size)
{
    CUpdateManifestFile entry;
    entry.m_strFile = ManifestName(moduleFile);
    entry.m_sha256 = sha256Hex;
    entry.m_size = size;
    m_files.push_back(std::move(entry));
}

void CUpdateManifest::AddLaunch(const CString& path, const CString& file, const CString& commandLine)
{
    m_launches.push_back(CUpdateManifestLaunch{path, file, commandLine});
}

CQorError CUpdateManifest::Build(const CString& sourceFolder, const CArray<boost::intrusive_ptr<CFileModule>>& files,
                                 const CArray<boost::intrusive_ptr<CLaunchModule>>& launches)
{
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        if (!files[i])
            continue;
        const CString file = files[i]->GetModuleFile();
        if (file == qorupdater::pszManifestFile)
            continue;
        CString path = sourceFolder;
        if (path.Right(1) != L"\\" && file.Left(1) != L"\\")
            path += L"\\";
        CQorError result = AddFile(file, path + file);
        if (result.IsFailed())
            return result;
    }
    for (INT_PTR i = 0; i < launches.GetSize(); ++i) {
        if (launches[i])
            AddLaunch(launches[i]->GetModulePath(), launches[i]->GetModuleFile(), launches[i]->GetCMD());
    }
    return CQorError();
}

CQorError CUpdateManifest::Build(const CUpdateApplication& application)
{
    SetApplicationName(application.GetApplicationName());
    CArray<boost::intrusive_ptr<CFileModule>> files;
    for (int i = 0; i < application.GetNbFileModule(); ++i)
        files.Add(application.GetFileModule(i));
    CArray<boost::intrusive_ptr<CLaunchModule>> launches;
    for (int i = 0; i < application.GetNbLaunchModule(); ++i)
        launches.Add(application.GetLaunchModule(i));
    return Build(application.GetSourceFolder(), files, launches);
}

const CUpdateManifestFile* CUpdateManifest::FindFile(const CString& moduleFile) const
{
    const CString name = ManifestName(moduleFile);
    for (const CUpdateManifestFile& entry : m_files) {
        if (entry.m_strFile == name)
            return &entry;
    }
    return nullptr;
}

std::string CUpdateManifest::Serialize() const
{
    std::string text = std::string(kHeader) + "\n";
    text += "application " + Encode(Utf8(m_strApplication)) + "\n";
    for (const CUpdateManifestFile& entry : m_files)
        text += "file " + entry.m_sha256 + " " + std::to_string(entry.m_size) + " " + Encode(Utf8(entry.m_strFile)) +
                "\n";
    for (const CUpdateManifestLaunch& entry : m_launches)
        text += "launch " + Encode(Utf8(entry.m_strPath)) + " " + Encode(Utf8(entry.m_strFile)) + " " +
                Encode(Utf8(entry.m_strCmd)) + "\n";
    return text;
}

CQorError CUpdateManifest::Parse(std::string_view text)
{
    Clear();
    auto malformed = [this](const char* what) {
        Clear();
        return Failure(E_INVALIDARG, L"Malformed update manifest: %s", CString(what));
    };
    std::size_t pos = 0;
    bool first = true;
    bool haveApplication = false;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            return malformed("unterminated line");
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (first) {
            if (line != kHeader)
                return malformed("header");
            first = false;
            continue;
        }
        const std::vector<std::string> fields = SplitFields(line);
        std::string a, b, c;
        if (fields[0] == "application" && fields.size() == 2 && !haveApplication) {
            if (!Decode(fields[1], a))
                return malformed("application");
            m_strApplication = FromUtf8(a);
            haveApplication = true;
        } else if (fields[0] == "file" && fields.size() == 4) {
            std::uint64_t size = 0;
            if (!IsSha256Hex(fields[1]) || !ParseSize(fields[2], size) || !Decode(fields[3], a) || a.empty())
                return malformed("file");
            AddFileDigest(FromUtf8(a), fields[1], size);
        } else if (fields[0] == "launch" && fields.size() == 4) {
            if (!Decode(fields[1], a) || !Decode(fields[2], b) || !Decode(fields[3], c))
                return malformed("launch");
            AddLaunch(FromUtf8(a), FromUtf8(b), FromUtf8(c));
        } else {
            return malformed("unknown line");
        }
    }
    if (first)
        return malformed("empty");
    return CQorError();
}

CQorError CUpdateManifest::Sign(std::string_view privateKeyPem, std::string& signedForm) const
{
    signedForm.clear();
    PkeyPtr key = ReadKey(privateKeyPem, true);
    if (!key)
        return Failure(E_INVALIDARG, CString(L"The update signing key cannot be read"));
    const std::string algorithm = AlgorithmOf(key.get());
    if (algorithm.empty())
        return Failure(E_INVALIDARG, CString(L"The update signing key is of an unsupported kind"));
    const std::string text = Serialize();
    MdCtxPtr ctx(EVP_MD_CTX_new());
    std::size_t length = 0;
    if (!ctx || !InitContext(ctx.get(), key.get(), true) ||
        EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size()) != 1)
        return Failure(E_FAIL, CString(L"The update manifest cannot be signed"));
    std::vector<unsigned char> signature(length);
    if (EVP_DigestSign(ctx.get(), signature.data(), &length, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size()) != 1)
        return Failure(E_FAIL, CString(L"The update manifest cannot be signed"));
    signedForm = text + kSignatureWord + " " + algorithm + " " + ToHex(signature.data(), length) + "\n";
    return CQorError();
}

CQorError CUpdateManifest::LoadSigned(std::string_view signedForm, std::string_view publicKeyPem)
{
    Clear();
    if (signedForm.size() > kMaxSignedSize)
        return Failure(E_INVALIDARG, CString(L"The update manifest is too large"));
    // The signature line is the last line.
    if (signedForm.empty() || signedForm.back() != '\n')
        return Failure(E_INVALIDARG, CString(L"The update manifest is not signed"));
    const std::size_t previous = signedForm.rfind('\n', signedForm.size() - 2);
    const std::size_t lineStart = previous == std::string_view::npos ? 0 : previous + 1;
    const std::string_view body = signedForm.substr(0, lineStart);
    const std::vector<std::string> fields =
        SplitFields(signedForm.substr(lineStart, signedForm.size() - 1 - lineStart));
    if (fields.size() != 3 || fields[0] != kSignatureWord)
        return Failure(E_INVALIDARG, CString(L"The update manifest is not signed"));
    std::vector<unsigned char> signature;
    if (!FromHex(fields[2], signature) || signature.empty())
        return Failure(E_INVALIDARG, CString(L"The update manifest signature is malformed"));
    PkeyPtr key = ReadKey(publicKeyPem, false);
    if (!key)
        return Failure(E_INVALIDARG, CString(L"The update verification key cannot be read"));
    if (AlgorithmOf(key.get()) != fields[1])
        return Failure(E_ACCESSDENIED, CString(L"The update manifest is signed with another kind of key"));
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || !InitContext(ctx.get(), key.get(), false) ||
        EVP_DigestVerify(ctx.get(), signature.data(), signature.size(),
                         reinterpret_cast<const unsigned char*>(body.data()), body.size()) != 1)
        return Failure(E_ACCESSDENIED, CString(L"The update manifest signature does not verify"));
    return Parse(body);
}

CQorError CUpdateManifest::CheckFile(const CString& moduleFile, const CString& receivedPath) const
{
    const CUpdateManifestFile* entry = FindFile(moduleFile);
    if (entry == nullptr)
        return Failure(E_ACCESSDENIED, L"The file '%s' is not part of the signed update", moduleFile);
    std::string hex;
    std::uint64_t size = 0;
    CQorError result = QorSha256File(receivedPath, hex, size);
    if (result.IsFailed())
        return result;
    if (size != entry->m_size || hex != entry->m_sha256)
        return Failure(E_ACCESSDENIED, L"The file '%s' does not match the signed update", moduleFile);
    return CQorError();
}

CQorError CUpdateManifest::CheckBytes(const CString& moduleFile, const void* data, std::size_t size) const
{
    const CUpdateManifestFile* entry = FindFile(moduleFile);
    if (entry == nullptr)
        return Failure(E_ACCESSDENIED, L"The file '%s' is not part of the signed update", moduleFile);
    if (size != entry->m_size || QorSha256Hex(data, size) != entry->m_sha256)
        return Failure(E_ACCESSDENIED, L"The file '%s' does not match the signed update", moduleFile);
    return CQorError();
}

CQorError CUpdateManifest::CheckLaunch(const CString& path, const CString& file, const CString& commandLine) const
{
    for (const CUpdateManifestLaunch& entry : m_launches) {
        if (entry.m_strPath == path && entry.m_strFile == file && entry.m_strCmd == commandLine)
            return CQorError();
    }
    return Failure(E_ACCESSDENIED, L"The program '%s' is not part of the signed update", file);
}

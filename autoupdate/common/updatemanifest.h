#pragma once
// CUpdateManifest: what an update delivers and runs, signed by the manager so
// that a client installs and runs nothing the manager did not send.
//
// The manifest lists every file module's file with the SHA-256 and size of
// its bytes, and every launch module with its target folder, program and
// command line as the manager sends them (unexpanded). The manager signs it
// with a private key configured on the manager and delivers the signed form
// as one more file module of the same update, named
// qorupdater::pszManifestFile; the client verifies it with the public key
// configured on the client, then checks each received file and each launch
// request against it.
//
// Text form (UTF-8, one record per line, fields separated by one space,
// texts percent-encoded so that they hold no space, line break or '%'):
//   QORUPDATEMANIFEST 1
//   application <name>
//   file <sha256 hex, lower case> <size in decimal> <module file>
//   launch <target path> <program> <command line>
// Signed form: the text form followed by one line
//   signature <algorithm> <signature in hex>
// where the signature covers every byte before that line. Keys are PEM:
// Ed25519 (pure), RSA (PSS padding, SHA-256, salt of the digest's length) or
// EC (ECDSA, SHA-256); the algorithm word names which one and must match the
// verifying key.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CFileModule;
class CLaunchModule;
class CUpdateApplication;

struct CUpdateManifestFile {
    CString m_strFile;      // the module file as the module holds it
    std::string m_sha256;   // 64 lower-case hex digits
    std::uint64_t m_size = 0;
};

struct CUpdateManifestLaunch {
    CString m_strPath;
    CString m_strFile;
    CString m_strCmd;
};

class CUpdateManifest
{
public:
    // Largest signed manifest a reader accepts.
    static constexpr std::size_t kMaxSignedSize = 8u * 1024u * 1024u;

    CUpdateManifest() = default;

    void Clear();
    void SetApplicationName(const CString& name) { m_strApplication = name; }
    const CString& GetApplicationName() const { return m_strApplication; }

    // Hashes the file at sourcePath (native or Windows form) and lists it
    // under the module file name. A file that cannot be read is an error.
    CQorError AddFile(const CString& moduleFile, const CString& sourcePath);
    void AddFileDigest(const CString& moduleFile, const std::string& sha256Hex, std::uint64_t size);
    void AddLaunch(const CString& path, const CString& file, const CString& commandLine);
    // Every file module (its file under sourceFolder, the path built as the
    // file sender builds it) and every launch module of the lists.
    CQorError Build(const CString& sourceFolder, const CArray<boost::intrusive_ptr<CFileModule>>& files,
                    const CArray<boost::intrusive_ptr<CLaunchModule>>& launches);
    // The same for an application: its name, source folder and modules.
    CQorError Build(const CUpdateApplication& application);

    const std::vector<CUpdateManifestFile>& GetFiles() const { return m_files; }
    const std::vector<CUpdateManifestLaunch>& GetLaunches() const { return m_launches; }
    // The entry for a module file (exact comparison after the separators are
    // unified); null when none.
    const CUpdateManifestFile* FindFile(const CString& moduleFile) const;

    // The text form.
    std::string Serialize() const;
    // Reads the text form (the unsigned part). Fails on any malformed line.
    CQorError Parse(std::string_view text);

    // The signed form for the private key (PEM text).
    CQorError Sign(std::string_view privateKeyPem, std::string& signedForm) const;
    // Verifies the signed form with the public key (PEM text) and, when it
    // holds, reads it into this manifest. Fails when the signature line is
    // missing, the signature does not verify, the algorithm does not match
    // the key or the form is too large or malformed; the manifest is then
    // emptied.
    CQorError LoadSigned(std::string_view signedForm, std::string_view publicKeyPem);

    // A received file checked against its entry: failure when the module
    // file is not listed, its size or SHA-256 differ, or the file cannot be
    // read.
    CQorError CheckFile(const CString& moduleFile, const CString& receivedPath) const;
    CQorError CheckBytes(const CString& moduleFile, const void* data, std::size_t size) const;
    // A launch request checked against the listed launch modules (all three
    // texts compared exactly).
    CQorError CheckLaunch(const CString& path, const CString& file, const CString& commandLine) const;

private:
    CString m_strApplication;
    std::vector<CUpdateManifestFile> m_files;
    std::vector<CUpdateManifestLaunch> m_launches;
};

// SHA-256 of a whole file as 64 lower-case hex digits; failure when the file
// cannot be read (the outputs are then emptied).
CQorError QorSha256File(const CString& path, std::string& hex, std::uint64_t& size);
std::string QorSha256Hex(const void* data, std::size_t size);
// Reads a PEM key file (at most 64 KiB) as text.
CQorError QorReadPemFile(const CString& path, std::string& pem);

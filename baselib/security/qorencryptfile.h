#pragma once
// Encrypted copies of files (".qorenc"): the magic "YRCNEROQ", a 32-bit
// header length, the header (archive image of CQorEncryptHeader: key kind and
// key, the plain file's attribute record and name), then the content as one
// RC4 stream with a 128-bit key. Without a password the file carries its own
// key; with one, the key is MD5 of the password's UTF-16LE bytes, as the
// CryptoAPI's CryptDeriveKey gives it, so files of either side stay readable.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorEncryptReader;

// The attribute record as GetFileAttributesExW returns it (36 bytes stored).
struct QOR_FILE_ATTRIBUTE_DATA
{
    DWORD dwFileAttributes = 0;
    ULONGLONG ftCreationTime = 0;
    ULONGLONG ftLastAccessTime = 0;
    ULONGLONG ftLastWriteTime = 0;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
};

class CCryptKeyBase
{
public:
    CCryptKeyBase();
    virtual ~CCryptKeyBase();
    CCryptKeyBase(const CCryptKeyBase&) = delete;
    CCryptKeyBase& operator=(const CCryptKeyBase&) = delete;

    virtual int GetKeyKind() const = 0;
    // Makes the 16-byte RC4 key ready; 0 or a Windows error code.
    virtual DWORD CreateKey() = 0;
    virtual void Write(std::string& out) const;
    virtual CQorError Read(CQorEncryptReader& in);

    const unsigned char* GetKey() const { return m_key; }

    CString m_strContainer;
    CString m_strProvider;
    DWORD m_dwProvType = 1;    // PROV_RSA_FULL
    DWORD m_algId = 0x6801;    // CALG_RC4

protected:
    unsigned char m_key[16] = {};
};

class CBLOBKey : public CCryptKeyBase
{
public:
    ~CBLOBKey() override;
    int GetKeyKind() const override { return 1; }
    DWORD CreateKey() override;
    void Write(std::string& out) const override;
    CQorError Read(CQorEncryptReader& in) override;

    DWORD m_dwBlobType = 1;    // SIMPLEBLOB
    std::vector<unsigned char> m_keyBytes;
};

class CPasswordKey : public CCryptKeyBase
{
public:
    ~CPasswordKey() override;
    int GetKeyKind() const override { return 2; }
    DWORD CreateKey() override;
    void Write(std::string& out) const override;
    CQorError Read(CQorEncryptReader& in) override;

    CString m_strPassword;    // never stored, cleared when dropped
};

class CQorEncryptHeader
{
public:
    std::unique_ptr<CCryptKeyBase> m_pKey;
    QOR_FILE_ATTRIBUTE_DATA m_attributes;
    CString m_strFileName;

    void Write(std::string& out) const;
    // Reads a header image; every count is checked against the bytes left.
    CQorError Read(const unsigned char* data, std::size_t size);
};

// An empty or null target: source + ".qorenc"; an empty or null password: a
// stored key.
CQorError QorEncryptFile(LPCWSTR source, LPCWSTR target, LPCWSTR password);
// An empty or null target: the source's folder joined with the stored name
// (its last component only). bRestore gives the output the stored times and
// read-only attribute.
CQorError QorDecryptFile(LPCWSTR source, LPCWSTR target, LPCWSTR password, BOOL bRestore);

#pragma once
// The records that describe a cloud blob store and one operation on it, for
// the two store families: an AWS (S3) store and an Azure blob store.
//  - a connection names the container and carries text settings
//    (connection string, account, keys, service address);
//  - an operation names the blob, the kind of operation and its options;
//  - a parameter record joins one of each and receives the error text of the
//    last failure.
// They are plain values: copied, compared and serialized by the cloud paths
// of baselib and edited by the recording-storage settings.
//
// Everything here is inline: they are plain records, and baselib loads
// toolbox, which reaches the blobs, only when a blob is actually reached.
//
// The settings hold credentials ("AccountKey", "SecretKey", "AccessKey",
// "ClientSecret", "StorageConnectionString"): nothing here logs or shows
// them; whoever stores a record in a file keeps that file owner-only.
#include <map>
#include <string>

#include "platform/archive.h"
#include "platform/cstring.h"
#include "platform/exceptions.h"
#include "platform/wintypes.h"

inline constexpr const wchar_t* KEY_StorageConnectionString = L"StorageConnectionString";
inline constexpr const wchar_t* KEY_AccountName = L"AccountName";
inline constexpr const wchar_t* KEY_AccountKey = L"AccountKey";
inline constexpr const wchar_t* KEY_Container = L"Container";
inline constexpr const wchar_t* KEY_AccessKey = L"AccessKey";
inline constexpr const wchar_t* KEY_SecretKey = L"SecretKey";
inline constexpr const wchar_t* KEY_ServiceURL = L"ServiceURL";
inline constexpr const wchar_t* KEY_ForcePathStyle = L"ForcePathStyle";
inline constexpr const wchar_t* KEY_UseHttp = L"UseHttp";
inline constexpr const wchar_t* KEY_AZ_StorageConnectionString = L"StorageConnectionString";
inline constexpr const wchar_t* KEY_AZ_UseEncryption = L"UseEncryption";
inline constexpr const wchar_t* KEY_AZ_ClientSecret = L"ClientSecret";
inline constexpr const wchar_t* KEY_AZ_AccountName = L"AccountName";
inline constexpr const wchar_t* KEY_AZ_AccountKey = L"AccountKey";
inline constexpr const wchar_t* KEY_AZ_Container = L"Container";
inline constexpr const wchar_t* KEY_AZ_VaultUri = L"VaultUri";
inline constexpr const wchar_t* KEY_AZ_ClientId = L"ClientId";
inline constexpr const wchar_t* KEY_AZ_KeyID = L"KeyID";

enum StorageOperation : int32_t { SO_None = 0, SO_Upload = 1, SO_Download = 2, SO_Delete = 3 };

// Azure family only.
enum EncryptionMode : int32_t { EM_Never = 0, EM_Always = 1, EM_FollowConnection = 2 };

// Keys ordered by their UTF-16 code units (wchar_t holds code points here,
// which order characters above U+FFFF differently from the stored form).
struct Utf16KeyLess {
    static unsigned long long Unit(wchar_t c, bool second)
    {
        const auto cp = static_cast<unsigned long>(c);
        if (cp < 0x10000u)
            return second ? 0 : cp;
        return second ? 0xDC00u + ((cp - 0x10000u) & 0x3FFu) : 0xD800u + ((cp - 0x10000u) >> 10);
    }
    bool operator()(const std::wstring& a, const std::wstring& b) const
    {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] == b[i])
                continue;
            const auto a0 = Unit(a[i], false), b0 = Unit(b[i], false);
            if (a0 != b0)
                return a0 < b0;
            return Unit(a[i], true) < Unit(b[i], true);
        }
        return a.size() < b.size();
    }
};

using QorStorageSettings = std::map<std::wstring, std::wstring, Utf16KeyLess>;

inline CString GetStorageOperation(StorageOperation operation)
{
    switch (operation) {
    case SO_Upload: return L"upload";
    case SO_Download: return L"download";
    case SO_Delete: return L"delete";
    default: return CString();
    }
}

inline StorageOperation GetStorageOperation(const CString& text)
{
    if (text.CompareNoCase(L"upload") == 0)
        return SO_Upload;
    if (text.CompareNoCase(L"download") == 0)
        return SO_Download;
    if (text.CompareNoCase(L"delete") == 0)
        return SO_Delete;
    return SO_None;
}

namespace qorcloud_detail {

// The stored form shared by both connection families; `flag` is null for
// the AWS family, which has no encryption byte.
inline BOOL SerializeConnection(CArchive& archive, unsigned int version, CString& container, bool* flag,
                                QorStorageSettings& settings)
{
    if (version != 0)
        return FALSE;
    try {
        if (archive.IsStoring()) {
            archive << container;
            if (flag != nullptr)
                archive << static_cast<BYTE>(*flag ? 1 : 0);
            archive << static_cast<LONG>(settings.size());
            for (const auto& [key, value] : settings)
                archive << CString(key) << CString(value);
        } else {
            archive >> container;
            if (flag != nullptr) {
                BYTE b = 0;
                archive >> b;
                *flag = b != 0;
            }
            LONG count = 0;
            archive >> count;
            // Each pair is read before it is kept: a count larger than the
            // pairs present ends in the archive's own end-of-data failure.
            for (LONG i = 0; i < count; ++i) {
                CString key, value;
                archive >> key >> value;
                settings[key.GetStdString()] = value.GetStdString();
            }
        }
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

}  // namespace qorcloud_detail

namespace qorcloud_detail {

// What the connections of both families hold: the container name and the
// settings.
class CConnectionFields
{
public:
    // A missing key is added with an empty value first.
    std::wstring& Get(const std::wstring& key) { return m_settings[key]; }
    void Set(const std::wstring& key, const std::wstring& value) { m_settings[key] = value; }

    void PutStorageConnectionString(const std::wstring& v) { Set(KEY_StorageConnectionString, v); }
    std::wstring& GetStorageConnectionString() { return Get(KEY_StorageConnectionString); }
    void PutAccountName(const std::wstring& v) { Set(KEY_AccountName, v); }
    std::wstring& GetAccountName() { return Get(KEY_AccountName); }
    void PutAccountKey(const std::wstring& v) { Set(KEY_AccountKey, v); }
    std::wstring& GetAccountKey() { return Get(KEY_AccountKey); }

    void PutContainerName(const CString& name) { m_containerName = name; }
    const CString& GetContainerName() const { return m_containerName; }

    QorStorageSettings& GetAppSettings() { return m_settings; }
    const QorStorageSettings& GetAppSettings() const { return m_settings; }

protected:
    CConnectionFields() = default;
    CConnectionFields(const CConnectionFields&) = default;
    CConnectionFields& operator=(const CConnectionFields&) = default;
    ~CConnectionFields() = default;

    // Texts compare exactly, code unit by code unit.
    bool SameFields(const CConnectionFields& other) const
    {
        return m_containerName.GetStdString() == other.m_containerName.GetStdString() &&
               m_settings == other.m_settings;
    }

    CString m_containerName;
    QorStorageSettings m_settings;
};

// What the operations of both families hold but the Azure encryption mode.
class COperationFields
{
public:
    void PutSourceName(const CString& v) { m_sourceName = v; }
    const CString& GetSourceName() const { return m_sourceName; }
    void PutDestinationName(const CString& v) { m_destinationName = v; }
    const CString& GetDestinationName() const { return m_destinationName; }
    void PutOperation(StorageOperation v) { m_operation = v; }
    StorageOperation GetOperation() const { return m_operation; }
    void PutWildcard(const CString& v) { m_wildcard = v; }
    const CString& GetWildcard() const { return m_wildcard; }
    void PutLowerCase(bool v) { m_lowerCase = v; }
    bool GetLowerCase() const { return m_lowerCase; }
    void PutRoot(const CString& v) { m_root = v; }
    const CString& GetRoot() const { return m_root; }

protected:
    COperationFields() = default;
    COperationFields(const COperationFields&) = default;
    COperationFields& operator=(const COperationFields&) = default;
    ~COperationFields() = default;

    bool SameFields(const COperationFields& o) const
    {
        return m_sourceName.GetStdString() == o.m_sourceName.GetStdString() &&
               m_destinationName.GetStdString() == o.m_destinationName.GetStdString() &&
               m_operation == o.m_operation && m_wildcard.GetStdString() == o.m_wildcard.GetStdString() &&
               m_lowerCase == o.m_lowerCase && m_root.GetStdString() == o.m_root.GetStdString();
    }

    CString m_sourceName;
    CString m_destinationName;
    StorageOperation m_operation = SO_None;
    CString m_wildcard;
    bool m_lowerCase = true;
    CString m_root;
};

}  // namespace qorcloud_detail

class CQorStorageConnection : public qorcloud_detail::CConnectionFields
{
public:
    CQorStorageConnection() = default;
    CQorStorageConnection(const CQorStorageConnection&) = default;
    CQorStorageConnection& operator=(const CQorStorageConnection&) = default;
    virtual ~CQorStorageConnection() = default;

    bool operator==(const CQorStorageConnection& other) const { return this == &other || SameFields(other); }
    bool operator!=(const CQorStorageConnection& other) const { return !(*this == other); }
};

class CQorAwsConnection : public CQorStorageConnection
{
public:
    CQorAwsConnection() = default;
    CQorAwsConnection(const CQorAwsConnection&) = default;
    CQorAwsConnection& operator=(const CQorAwsConnection&) = default;
    ~CQorAwsConnection() override = default;

    bool operator==(const CQorAwsConnection& other) const { return CQorStorageConnection::operator==(other); }
    bool operator!=(const CQorAwsConnection& other) const { return !(*this == other); }

    // Version 0 only: container name, setting count, pairs in key order.
    // Loading adds to the settings already held. FALSE on another version
    // (nothing read or written) or an archive failure.
    BOOL Serialize(CArchive& archive, unsigned int version)
    {
        return qorcloud_detail::SerializeConnection(archive, version, m_containerName, nullptr, m_settings);
    }
};

class CQorAzConnection : public qorcloud_detail::CConnectionFields
{
public:
    CQorAzConnection() = default;
    CQorAzConnection(const CQorAzConnection&) = default;
    CQorAzConnection& operator=(const CQorAzConnection&) = default;
    virtual ~CQorAzConnection() = default;

    void PutClientId(const std::wstring& v) { Set(KEY_AZ_ClientId, v); }
    std::wstring& GetClientId() { return Get(KEY_AZ_ClientId); }
    void PutClientSecret(const std::wstring& v) { Set(KEY_AZ_ClientSecret, v); }
    std::wstring& GetClientSecret() { return Get(KEY_AZ_ClientSecret); }
    void PutVaultUri(const std::wstring& v) { Set(KEY_AZ_VaultUri, v); }
    std::wstring& GetVaultUri() { return Get(KEY_AZ_VaultUri); }
    void PutKeyID(const std::wstring& v) { Set(KEY_AZ_KeyID, v); }
    std::wstring& GetKeyID() { return Get(KEY_AZ_KeyID); }

    void PutUseEncryption(bool use) { m_useEncryption = use; }
    // The connection's own flag; a parameter record weighs it against the
    // operation's encryption mode.
    virtual bool GetUseEncryption() const { return m_useEncryption; }
    // The stored flag whatever an override answers.
    bool GetConnectionUseEncryption() const { return m_useEncryption; }

    bool operator==(const CQorAzConnection& other) const
    {
        return this == &other || (m_useEncryption == other.m_useEncryption && SameFields(other));
    }
    bool operator!=(const CQorAzConnection& other) const { return !(*this == other); }

    // As CQorAwsConnection::Serialize, with the encryption byte after the
    // container name.
    BOOL Serialize(CArchive& archive, unsigned int version)
    {
        return qorcloud_detail::SerializeConnection(archive, version, m_containerName, &m_useEncryption, m_settings);
    }

protected:
    bool m_useEncryption = false;
};

class CQorStorageOperation : public qorcloud_detail::COperationFields
{
public:
    CQorStorageOperation() = default;
    CQorStorageOperation(const CQorStorageOperation&) = default;
    CQorStorageOperation& operator=(const CQorStorageOperation&) = default;
    virtual ~CQorStorageOperation() = default;

    bool operator==(const CQorStorageOperation& o) const { return SameFields(o); }
    bool operator!=(const CQorStorageOperation& o) const { return !(*this == o); }
};

class CQorAzOperation : public qorcloud_detail::COperationFields
{
public:
    CQorAzOperation() = default;
    CQorAzOperation(const CQorAzOperation&) = default;
    CQorAzOperation& operator=(const CQorAzOperation&) = default;
    virtual ~CQorAzOperation() = default;

    void PutEncryptionMode(EncryptionMode v) { m_encryptionMode = v; }
    EncryptionMode GetEncryptionMode() const { return m_encryptionMode; }

    bool operator==(const CQorAzOperation& o) const
    {
        return m_encryptionMode == o.m_encryptionMode && SameFields(o);
    }
    bool operator!=(const CQorAzOperation& o) const { return !(*this == o); }

protected:
    EncryptionMode m_encryptionMode = EM_FollowConnection;
};

// The copy constructor starts the copy without an error description;
// assignment copies it. Equality ignores it.
class CQorAwsParams : public CQorAwsConnection, public CQorStorageOperation
{
public:
    CQorAwsParams() = default;
    CQorAwsParams(const CQorAwsConnection& connection, const CQorStorageOperation& operation)
        : CQorAwsConnection(connection), CQorStorageOperation(operation)
    {
    }
    CQorAwsParams(const CQorAwsParams& other) : CQorAwsConnection(other), CQorStorageOperation(other) {}
    CQorAwsParams& operator=(const CQorAwsParams&) = default;
    ~CQorAwsParams() override = default;

    bool operator==(const CQorAwsParams& o) const
    {
        return static_cast<const CQorAwsConnection&>(*this) == static_cast<const CQorAwsConnection&>(o) &&
               static_cast<const CQorStorageOperation&>(*this) == static_cast<const CQorStorageOperation&>(o);
    }
    bool operator!=(const CQorAwsParams& o) const { return !(*this == o); }

    void PutErrorDescription(const CString& text) { m_errorDescription = text; }
    CString GetErrorDescription() const { return m_errorDescription; }

private:
    CString m_errorDescription;
};

class CQorAzParams : public CQorAzConnection, public CQorAzOperation
{
public:
    CQorAzParams() = default;
    CQorAzParams(const CQorAzConnection& connection, const CQorAzOperation& operation)
        : CQorAzConnection(connection), CQorAzOperation(operation)
    {
    }
    CQorAzParams(const CQorAzParams& other) : CQorAzConnection(other), CQorAzOperation(other) {}
    CQorAzParams& operator=(const CQorAzParams&) = default;
    ~CQorAzParams() override = default;

    // The effective encryption: mode 1 always, mode 2 the connection's flag,
    // anything else never.
    bool GetUseEncryption() const override
    {
        switch (GetEncryptionMode()) {
        case EM_Always: return true;
        case EM_FollowConnection: return m_useEncryption;
        default: return false;
        }
    }

    bool operator==(const CQorAzParams& o) const
    {
        return static_cast<const CQorAzConnection&>(*this) == static_cast<const CQorAzConnection&>(o) &&
               static_cast<const CQorAzOperation&>(*this) == static_cast<const CQorAzOperation&>(o);
    }
    bool operator!=(const CQorAzParams& o) const { return !(*this == o); }

    void PutErrorDescription(const CString& text) { m_errorDescription = text; }
    CString GetErrorDescription() const { return m_errorDescription; }

private:
    CString m_errorDescription;
};

// What a caller implements to hear the engine's notifications; each
// carries one text from the engine.
class IQorStorageSinkEvents
{
public:
    virtual ~IQorStorageSinkEvents() = default;
    virtual void OnStorageEvent1(const CString& text) = 0;
    virtual void OnStorageEvent2(const CString& text) = 0;
};

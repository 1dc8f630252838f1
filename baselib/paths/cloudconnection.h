#pragma once
// Cloud connections: one account on Azure storage (CAzureConnection) or on
// AWS storage (CAwsConnection), with the alias under which the user knows
// the store, the capacity the system may fill there (TargetGB, gigabytes of
// 1024 megabytes) and the toolbox connection record that the storage
// engine gets on every call. A connection travels inside the record of its
// cloud path; the holders are process-wide tables of named connections.
//
// Persisted form: BYTE version 0, the alias (archive string), TargetGB
// (DWORD), then the storage record's own form (qorstorageparams.h).
// The toolbox record carries the store's credentials in their stored form
// (the format needs them); nothing here logs or shows them.
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "baselib/paths/qorstorageparams.h"

class CArchive;

namespace qorcloud_detail {

// The twin body of both connection kinds. `Record` is the toolbox record.
template <class Record>
class CCloudConnectionT
{
public:
    explicit CCloudConnectionT(const CString& alias) : m_alias(alias), m_record(std::make_unique<Record>()) {}
    CCloudConnectionT(const CCloudConnectionT& other)
        : m_alias(other.m_alias), m_targetGB(other.m_targetGB), m_record(std::make_unique<Record>(*other.m_record))
    {
    }
    CCloudConnectionT& operator=(const CCloudConnectionT& other)
    {
        if (this != &other) {
            m_alias = other.m_alias;
            m_targetGB = other.m_targetGB;
            m_record = std::make_unique<Record>(*other.m_record);
        }
        return *this;
    }
    virtual ~CCloudConnectionT() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Alias (exact) and toolbox record; TargetGB takes no part.
    bool operator==(const CCloudConnectionT& other) const
    {
        return m_alias.GetStdString() == other.m_alias.GetStdString() && *m_record == *other.m_record;
    }
    bool operator!=(const CCloudConnectionT& other) const { return !(*this == other); }

    const CString& GetAlias() const { return m_alias; }
    CString& GetAlias() { return m_alias; }
    DWORD GetTargetGB() const { return m_targetGB; }
    DWORD& GetTargetGB() { return m_targetGB; }

    virtual CQorError SerializeQor(CArchive& archive);
    CQorError Serialize0(CArchive& archive);

protected:
    virtual const wchar_t* RecordFailureText() const = 0;

    CString m_alias;
    DWORD m_targetGB = 102400;
    std::unique_ptr<Record> m_record;  // never null
};

}  // namespace qorcloud_detail

class CAzureConnection : public qorcloud_detail::CCloudConnectionT<CQorAzConnection>
{
public:
    explicit CAzureConnection(const CString& alias = CString()) : CCloudConnectionT(alias) {}
    CAzureConnection(const CAzureConnection&) = default;
    CAzureConnection& operator=(const CAzureConnection&) = default;
    ~CAzureConnection() override;

    const CQorAzConnection& GetAZConnection() const { return *m_record; }
    CQorAzConnection& GetAZConnection() { return *m_record; }

protected:
    const wchar_t* RecordFailureText() const override { return L"CQorAzConnection::Serialize() failed!"; }
};

class CAwsConnection : public qorcloud_detail::CCloudConnectionT<CQorAwsConnection>
{
public:
    explicit CAwsConnection(const CString& alias = CString()) : CCloudConnectionT(alias) {}
    CAwsConnection(const CAwsConnection&) = default;
    CAwsConnection& operator=(const CAwsConnection&) = default;
    ~CAwsConnection() override;

    const CQorAwsConnection& GetConnection() const { return *m_record; }
    CQorAwsConnection& GetConnection() { return *m_record; }

protected:
    const wchar_t* RecordFailureText() const override { return L"CQorAwsConnection::Serialize() failed!"; }
};

namespace qorcloud_detail {

// A process-wide table of connections by name (case-sensitive). The table
// operations take no lock: callers sharing a holder serialize them.
template <class Connection>
class CConnectionHolderT : public CReferenceCount
{
public:
    static CConnectionHolderT& GetInstance()
    {
        CConnectionHolderT* instance = m_pInstance;
        if (instance != nullptr)
            return *instance;
        std::lock_guard<std::mutex> guard(m_csInstance);
        if (m_pInstance == nullptr) {
            instance = new CConnectionHolderT();
            instance->IncRefCount();
            m_pInstance = instance;
            static bool exitHandlerSet = false;
            if (!exitHandlerSet) {
                exitHandlerSet = true;
                std::atexit(&CConnectionHolderT::DestroySingleton);
            }
        }
        return *m_pInstance;
    }
    static BOOL IsCreated()
    {
        std::lock_guard<std::mutex> guard(m_csInstance);
        return m_pInstance != nullptr;
    }
    static void DestroySingleton()
    {
        CConnectionHolderT* instance = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_csInstance);
            instance = m_pInstance;
            m_pInstance = nullptr;
        }
        if (instance != nullptr)
            instance->DecRefCount();
    }

    int SetConnection(const CString& name, const Connection& connection)
    {
        auto it = m_connections.try_emplace(name.GetStdString(), Connection(CString())).first;
        it->second = connection;
        return 1;
    }
    int GetConnection(const CString& name, Connection& connection) const
    {
        auto it = m_connections.find(name.GetStdString());
        if (it == m_connections.end())
            return 0;
        connection = it->second;
        return 1;
    }

private:
    CConnectionHolderT() = default;
    ~CConnectionHolderT() override = default;

    static inline std::atomic<CConnectionHolderT*> m_pInstance{nullptr};
    static inline std::mutex m_csInstance;
    std::map<std::wstring, Connection, Utf16KeyLess> m_connections;
};

}  // namespace qorcloud_detail

using CAzureConnectionHolder = qorcloud_detail::CConnectionHolderT<CAzureConnection>;
using CAwsConnectionHolder = qorcloud_detail::CConnectionHolderT<CAwsConnection>;

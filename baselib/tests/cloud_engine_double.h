#pragma once
// An in-memory cloud engine installed in place of toolbox's, for the cloud
// path and file tests that need a store which refuses on demand or carries
// chosen metadata. The real engines are tested against the emulators.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "baselib/paths/cloudengine.h"

namespace clouddouble {

struct StoredBlob {
    std::vector<BYTE> data;
    std::map<std::wstring, std::wstring> meta;
};

struct Store {
    std::map<std::wstring, StoredBlob> blobs;
    // Answers and failures on demand.
    bool refuseUpload = false;
    bool refuseDelete = false;
    bool failSpace = false;
    LONGLONG spaceUsed = 0;
    std::vector<std::wstring> refusedMetadataReads;
    // What was asked.
    std::vector<std::wstring> deleted;
    std::vector<std::wstring> opened;
    int metadataWrites = 0;
};

template <class Params, class Interface>
class CBlob final : public Interface
{
public:
    explicit CBlob(Store& store) : m_store(store) {}

    int Open(Params* params, IQorStorageSinkEvents*) override
    {
        m_name = params->GetSourceName().GetStdString();
        m_store.opened.push_back(m_name);
        if (params->GetOperation() == SO_Download) {
            if (m_store.blobs.count(m_name) == 0) {
                params->PutErrorDescription(L"no such blob");
                return FALSE;
            }
        } else if (params->GetOperation() == SO_Upload) {
            if (m_store.refuseUpload) {
                params->PutErrorDescription(L"the store takes no writes");
                return FALSE;
            }
            m_store.blobs[m_name].data.clear();
        } else {
            params->PutErrorDescription(L"bad operation");
            return FALSE;
        }
        m_open = true;
        m_position = 0;
        return TRUE;
    }
    int Close() override
    {
        m_open = false;
        return TRUE;
    }
    int Flush() override { return m_open; }
    int IsOpen() override { return m_open ? TRUE : FALSE; }
    int Seek(LONGLONG distance, UINT method, LONGLONG* position) override
    {
        if (!m_open)
            return FALSE;
        const LONGLONG base = method == 1 ? m_position : method == 2 ? static_cast<LONGLONG>(Blob().data.size()) : 0;
        m_position = base + distance;
        if (position != nullptr)
            *position = m_position;
        return TRUE;
    }
    int SetFilePointer(LONGLONG distance, UINT method, LONGLONG* position) override
    {
        return Seek(distance, method, position);
    }
    int GetFilePointer(LONGLONG& position) override
    {
        position = m_position;
        return m_open;
    }
    int GetFileSize(LONGLONG& size) override
    {
        size = m_open ? static_cast<LONGLONG>(Blob().data.size()) : 0x7FFFFFFFFFFFFFFFLL;
        return m_open;
    }
    int Read(BYTE* buffer, DWORD count, DWORD& read) override
    {
        read = 0;
        if (!m_open)
            return FALSE;
        const auto& data = Blob().data;
        while (read < count && m_position < static_cast<LONGLONG>(data.size()))
            buffer[read++] = data[static_cast<std::size_t>(m_position++)];
        return TRUE;
    }
    int Write(const void* source, DWORD count, DWORD* written) override
    {
        if (!m_open)
            return FALSE;
        auto& data = Blob().data;
        const BYTE* bytes = static_cast<const BYTE*>(source);
        if (data.size() < static_cast<std::size_t>(m_position) + count)
            data.resize(static_cast<std::size_t>(m_position) + count);
        for (DWORD i = 0; i < count; ++i)
            data[static_cast<std::size_t>(m_position++)] = bytes[i];
        if (written != nullptr)
            *written = count;
        return TRUE;
    }
    int AddMetadataValue(const CString& key, const CString& value) override
    {
        if (!m_open)
            return FALSE;
        ++m_store.metadataWrites;
        Blob().meta[key.GetStdString()] = value.GetStdString();
        return TRUE;
    }
    int GetMetadataValue(const CString& key, CString& value) override
    {
        if (!m_open)
            return FALSE;
        for (const auto& refused : m_store.refusedMetadataReads)
            if (refused == key.GetStdString()) {
                m_error = L"metadata read refused";
                return FALSE;
            }
        auto it = Blob().meta.find(key.GetStdString());
        value = it == Blob().meta.end() ? CString() : CString(it->second);
        return TRUE;
    }
    CString GetErrorDescription() override { return m_error; }

private:
    StoredBlob& Blob() { return m_store.blobs[m_name]; }

    Store& m_store;
    std::wstring m_name;
    bool m_open = false;
    LONGLONG m_position = 0;
    CString m_error;
};

class CEngine final : public IQorCloudEngine
{
public:
    Store store;

    std::unique_ptr<IQorAzCloudBlob> NewAzBlob() override
    {
        return std::make_unique<CBlob<CQorAzParams, IQorAzCloudBlob>>(store);
    }
    std::unique_ptr<IQorAwsCloudBlob> NewAwsBlob() override
    {
        return std::make_unique<CBlob<CQorAwsParams, IQorAwsCloudBlob>>(store);
    }
    int BlobOperation(CQorAzParams* p, IQorStorageSinkEvents*, const QorStorageSettings*) override { return Run(p); }
    int BlobOperation(CQorAwsParams* p, IQorStorageSinkEvents*, const QorStorageSettings*) override { return Run(p); }
    LONGLONG GetSpaceUsed(CQorAzParams* p, IQorStorageSinkEvents*, const QorStorageSettings*) override
    {
        return Space(p);
    }
    LONGLONG GetSpaceUsed(CQorAwsParams* p, IQorStorageSinkEvents*, const QorStorageSettings*) override
    {
        return Space(p);
    }

private:
    template <class Params>
    int Run(Params* p)
    {
        if (p->GetOperation() != SO_Delete || store.refuseDelete) {
            p->PutErrorDescription(L"delete refused");
            return FALSE;
        }
        store.deleted.push_back(p->GetSourceName().GetStdString());
        store.blobs.erase(p->GetSourceName().GetStdString());
        return TRUE;
    }
    template <class Params>
    LONGLONG Space(Params* p)
    {
        if (store.failSpace) {
            p->PutErrorDescription(L"space query failed");
            return -1;
        }
        return store.spaceUsed;
    }
};

// Installs an engine for the life of the object and puts back the one
// installed before.
class ScopedEngine
{
public:
    explicit ScopedEngine(IQorCloudEngine& engine) : m_previous(SetCloudEngine(&engine)) {}
    ~ScopedEngine() { SetCloudEngine(m_previous); }
    ScopedEngine(const ScopedEngine&) = delete;
    ScopedEngine& operator=(const ScopedEngine&) = delete;

private:
    IQorCloudEngine* m_previous;
};

}  // namespace clouddouble

#include "toolbox/cloud/qorblob.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "baselib/sysinfo/utils.h"

// ------------------------------------------------------------ registry

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}
QorAwsEngineClass& AwsClass()
{
    static QorAwsEngineClass engine;
    return engine;
}
QorAzEngineClass& AzClass()
{
    static QorAzEngineClass engine;
    return engine;
}

}  // namespace

void RegisterAwsEngine(QorAwsEngineClass engine)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    AwsClass() = std::move(engine);
}

void RegisterAzEngine(QorAzEngineClass engine)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    AzClass() = std::move(engine);
}

QorAwsEngineClass GetRegisteredAwsEngine()
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    return AwsClass();
}

QorAzEngineClass GetRegisteredAzEngine()
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    return AzClass();
}

CString QorComErrorText(HRESULT code)
{
    CString middle = CUtils::GetOSErrorString(static_cast<DWORD>(code));
    // The two codes toolbox reports itself, which the platform's table of
    // system texts does not hold.
    if (middle.IsEmpty() && code == QOR_REGDB_E_CLASSNOTREG)
        middle = L"Class not registered";
    if (middle.IsEmpty() && code == QOR_CO_E_NOTINITIALIZED)
        middle = L"CoInitialize has not been called.";
    while (!middle.IsEmpty() && (middle.Right(1) == L"\n" || middle.Right(1) == L"\r"))
        middle = middle.Left(middle.GetLength() - 1);
    if (middle.IsEmpty()) {
        const auto value = static_cast<DWORD>(code);
        if (value >= 0x80040200u && value <= 0x8004FFFFu)
            middle.Format(L"IDispatch error #%d", static_cast<int>(value - 0x80040200u));
        else
            middle.Format(L"Unknown error 0x%0lX", value);
    }
    return L"<<" + middle + L">>";
}

// ------------------------------------------------------------ parameter objects

namespace {

VARIANT_BOOL ToVariantBool(bool value)
{
    return value ? QOR_VARIANT_TRUE : QOR_VARIANT_FALSE;
}

// The parts both families' parameter objects share; `Record` is the
// caller's record type, copied with its copy constructor (so the copy's
// error description starts empty).
template <class Record, class Interface>
class CParamsObjectBase : public Interface
{
public:
    CParamsObjectBase(const Record& record, IQorStorageSinkEvents* sink) : m_record(record), m_sink(sink) {}

    ULONG AddRef() override { return m_count.fetch_add(1) + 1; }
    ULONG Release() override
    {
        const ULONG left = m_count.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT get_SourceName(CString* v) override { return Out(v, m_record.GetSourceName()); }
    HRESULT put_SourceName(const CString& v) override { m_record.PutSourceName(v); return S_OK; }
    HRESULT get_DestinationName(CString* v) override { return Out(v, m_record.GetDestinationName()); }
    HRESULT put_DestinationName(const CString& v) override { m_record.PutDestinationName(v); return S_OK; }
    HRESULT get_ContainerName(CString* v) override { return Out(v, m_record.GetContainerName()); }
    HRESULT put_ContainerName(const CString& v) override { m_record.PutContainerName(v); return S_OK; }
    HRESULT get_Operation(CString* v) override { return Out(v, GetStorageOperation(m_record.GetOperation())); }
    HRESULT put_Operation(const CString& v) override
    {
        m_record.PutOperation(GetStorageOperation(v));
        return S_OK;
    }
    HRESULT get_Wildcard(CString* v) override { return Out(v, m_record.GetWildcard()); }
    HRESULT put_Wildcard(const CString& v) override { m_record.PutWildcard(v); return S_OK; }
    HRESULT get_LowerCase(VARIANT_BOOL* v) override
    {
        if (v != nullptr)
            *v = ToVariantBool(m_record.GetLowerCase());
        return S_OK;
    }
    // Only -1 is true.
    HRESULT put_LowerCase(VARIANT_BOOL v) override
    {
        m_record.PutLowerCase(v == QOR_VARIANT_TRUE);
        return S_OK;
    }
    HRESULT get_ErrorDescription(CString* v) override { return Out(v, m_record.GetErrorDescription()); }
    HRESULT put_ErrorDescription(const CString& v) override
    {
        m_record.PutErrorDescription(v);
        return S_OK;
    }
    HRESULT Notify1(const CString& text) override
    {
        if (m_sink != nullptr)
            m_sink->OnStorageEvent1(text);
        return S_OK;
    }
    HRESULT Notify2(const CString& text) override
    {
        if (m_sink != nullptr)
            m_sink->OnStorageEvent2(text);
        return S_OK;
    }
    HRESULT get_Root(CString* v) override { return Out(v, m_record.GetRoot()); }
    HRESULT put_Root(const CString& v) override { m_record.PutRoot(v); return S_OK; }

    Record& GetRecord() { return m_record; }

protected:
    ~CParamsObjectBase() override = default;

    static HRESULT Out(CString* v, const CString& value)
    {
        if (v != nullptr)
            *v = value;
        return S_OK;
    }

    Record m_record;
    IQorStorageSinkEvents* m_sink;
    std::atomic<ULONG> m_count{1};
};

class CAwsParamsObject final : public CParamsObjectBase<CQorAwsParams, IQorAwsStorageParams>
{
public:
    using CParamsObjectBase::CParamsObjectBase;
};

class CAzParamsObject final : public CParamsObjectBase<CQorAzParams, IQorAzStorageParams>
{
public:
    using CParamsObjectBase::CParamsObjectBase;
    HRESULT get_UseEncryption(VARIANT_BOOL* v) override
    {
        if (v != nullptr)
            *v = ToVariantBool(m_record.GetConnectionUseEncryption());
        return S_OK;
    }
    HRESULT put_UseEncryption(VARIANT_BOOL v) override
    {
        m_record.PutUseEncryption(v == QOR_VARIANT_TRUE);
        return S_OK;
    }
};

struct ParamsRelease {
    template <class T>
    void operator()(T* p) const
    {
        if (p != nullptr)
            p->Release();
    }
};

struct AwsFamily {
    using Params = CQorAwsParams;
    using ParamsObject = CAwsParamsObject;
    using Operations = IQorAwsOperations;
    using BlobEngine = IQorAwsBlobEngine;
    static QorAwsEngineClass Class() { return GetRegisteredAwsEngine(); }
    static const wchar_t* ProgId() { return QOR_AWS_OPERATIONS_PROGID; }
};

struct AzFamily {
    using Params = CQorAzParams;
    using ParamsObject = CAzParamsObject;
    using Operations = IQorAzOperations;
    using BlobEngine = IQorAzBlobEngine;
    static QorAzEngineClass Class() { return GetRegisteredAzEngine(); }
    static const wchar_t* ProgId() { return QOR_AZ_OPERATIONS_PROGID; }
};

template <class Family>
using ParamsHolder = std::unique_ptr<typename Family::ParamsObject, ParamsRelease>;

// The engine step of a one-shot operation; `call` runs the operation on
// the engine and gives its HRESULT and whether the outcome is success.
template <class Family, class Call>
bool RunOneShot(typename Family::Params* params, IQorStorageSinkEvents* sink, const QorStorageSettings* settings,
                Call call)
{
    if (params == nullptr)
        return false;
    ParamsHolder<Family> object(new typename Family::ParamsObject(*params, sink));
    bool ok = false;
    std::unique_ptr<typename Family::Operations> operations;
    auto engineClass = Family::Class();
    try {
        if (engineClass.createOperations)
            operations = engineClass.createOperations();
    } catch (...) {
        operations.reset();
    }
    if (!operations) {
        object->put_ErrorDescription(QorComErrorText(QOR_REGDB_E_CLASSNOTREG));
    } else {
        try {
            HRESULT hr = S_OK;
            // Our engines keep no configuration of their own: the record's
            // connection settings are how they reach the store.
            for (const auto& [key, value] : params->GetAppSettings()) {
                hr = operations->AddSetting(CString(key), CString(value));
                if (FAILED(hr))
                    break;
            }
            if (SUCCEEDED(hr) && settings != nullptr)
                for (const auto& [key, value] : *settings) {
                    hr = operations->AddSetting(CString(key), CString(value));
                    if (FAILED(hr))
                        break;
                }
            if (SUCCEEDED(hr))
                hr = call(*operations, object.get(), ok);
            if (FAILED(hr)) {
                // An explanation the engine gave is worth more than the code.
                if (object->GetRecord().GetErrorDescription().IsEmpty())
                    object->put_ErrorDescription(QorComErrorText(hr));
                ok = false;
            }
        } catch (...) {
            object->put_ErrorDescription(QorComErrorText(E_UNEXPECTED));
            ok = false;
        }
    }
    params->PutErrorDescription(object->GetRecord().GetErrorDescription());
    operations.reset();
    return ok;
}

template <class Family>
int BlobOperationT(typename Family::Params* params, IQorStorageSinkEvents* sink, const QorStorageSettings* settings)
{
    return RunOneShot<Family>(params, sink, settings,
                              [](auto& ops, auto* object, bool& ok) {
                                  LONG result = -1;
                                  const HRESULT hr = ops.RunOperation(object, &result);
                                  ok = SUCCEEDED(hr) && result == 0;
                                  return hr;
                              })
               ? TRUE
               : FALSE;
}

template <class Family>
LONGLONG GetSpaceUsedT(typename Family::Params* params, IQorStorageSinkEvents* sink,
                       const QorStorageSettings* settings)
{
    LONGLONG bytes = 0;
    const bool ok = RunOneShot<Family>(params, sink, settings, [&bytes](auto& ops, auto* object, bool& success) {
        const HRESULT hr = ops.QuerySpaceUsed(object, &bytes);
        success = SUCCEEDED(hr);
        return hr;
    });
    return ok ? bytes : -1;
}

template <class Family>
int GetAllBlobsT(typename Family::Params* params, CStringArray& names, IQorStorageSinkEvents* sink,
                 const QorStorageSettings* settings)
{
    return RunOneShot<Family>(params, sink, settings,
                              [&names](auto& ops, auto* object, bool& success) {
                                  std::vector<CString> list;
                                  LONG reserved = 0;
                                  const HRESULT hr = ops.ListBlobs(object, &list, &reserved);
                                  success = SUCCEEDED(hr);
                                  if (success)
                                      for (const CString& name : list)
                                          names.Add(name);
                                  return hr;
                              })
               ? TRUE
               : FALSE;
}

}  // namespace

int BlobOperation(CQorAwsParams* params, IQorStorageSinkEvents* sink, const QorStorageSettings* settings)
{
    return BlobOperationT<AwsFamily>(params, sink, settings);
}
int BlobOperation(CQorAzParams* params, IQorStorageSinkEvents* sink, const QorStorageSettings* settings)
{
    return BlobOperationT<AzFamily>(params, sink, settings);
}
LONGLONG GetSpaceUsed(CQorAwsParams* params, IQorStorageSinkEvents* sink, const QorStorageSettings* settings)
{
    return GetSpaceUsedT<AwsFamily>(params, sink, settings);
}
LONGLONG GetSpaceUsed(CQorAzParams* params, IQorStorageSinkEvents* sink, const QorStorageSettings* settings)
{
    return GetSpaceUsedT<AzFamily>(params, sink, settings);
}
int GetAllBlobs(CQorAwsParams* params, CStringArray& names, IQorStorageSinkEvents* sink,
                const QorStorageSettings* settings)
{
    return GetAllBlobsT<AwsFamily>(params, names, sink, settings);
}
int GetAllBlobs(CQorAzParams* params, CStringArray& names, IQorStorageSinkEvents* sink,
                const QorStorageSettings* settings)
{
    return GetAllBlobsT<AzFamily>(params, names, sink, settings);
}
int IsAwsEngineAvailable()
{
    return GetRegisteredAwsEngine().createOperations ? TRUE : FALSE;
}
int IsAzEngineAvailable()
{
    return GetRegisteredAzEngine().createOperations ? TRUE : FALSE;
}

// ------------------------------------------------------------ blobs

namespace qorcloud_detail {

template <class Kind>
struct FamilyOf;
template <>
struct FamilyOf<AwsBlobKind> {
    using Type = AwsFamily;
};
template <>
struct FamilyOf<AzBlobKind> {
    using Type = AzFamily;
};

template <class Kind>
class CBlobImpl
{
public:
    using Family = typename FamilyOf<Kind>::Type;
    using Params = typename Family::Params;
    using Engine = typename Family::BlobEngine;

    ~CBlobImpl()
    {
        Close();
        m_params.reset();
        m_engine.reset();
    }

    int Open(Params* params, IQorStorageSinkEvents* sink)
    {
        Close();
        m_params.reset();
        if (params == nullptr)
            return FALSE;
        m_params.reset(new typename Family::ParamsObject(*params, sink));
        std::unique_ptr<Engine> engine;
        auto engineClass = Family::Class();
        try {
            if (engineClass.createBlob)
                engine = engineClass.createBlob();
        } catch (...) {
            engine.reset();
        }
        if (!engine) {
            params->PutErrorDescription(QorComErrorText(QOR_REGDB_E_CLASSNOTREG));
            return FALSE;
        }
        LONG result = -1;
        try {
            HRESULT hr = S_OK;
            for (const auto& [key, value] : params->GetAppSettings()) {
                hr = engine->AddSetting(CString(key), CString(value));
                if (FAILED(hr))
                    break;
            }
            if (SUCCEEDED(hr))
                hr = engine->OpenBlob(m_params.get(), &result);
            if (FAILED(hr)) {
                params->PutErrorDescription(QorComErrorText(hr));
                return FALSE;
            }
        } catch (...) {
            params->PutErrorDescription(QorComErrorText(E_UNEXPECTED));
            return FALSE;
        }
        if (result != 0) {
            params->PutErrorDescription(m_params->GetRecord().GetErrorDescription());
            engine->CloseBlob();
            return FALSE;
        }
        m_engine = std::move(engine);
        return TRUE;
    }

    int Close()
    {
        if (m_engine) {
            Guard([&] { return m_engine->CloseBlob(); });
            m_engine.reset();
        }
        return TRUE;
    }

    int Flush() { return BoolCall([&](VARIANT_BOOL* ok) { return m_engine->FlushBlob(ok); }); }
    int IsOpen() { return BoolCall([&](VARIANT_BOOL* ok) { return m_engine->IsBlobOpen(ok); }); }

    int Seek(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition)
    {
        LONGLONG position = 0x7FFFFFFFFFFFFFFFLL;
        const int ok = BoolCall([&](VARIANT_BOOL* answer) {
            return m_engine->SeekBlob(distance, static_cast<LONG>(moveMethod), &position, answer);
        });
        if (ok && newPosition != nullptr)
            *newPosition = position;
        return ok;
    }

    int GetFilePointer(LONGLONG& position)
    {
        position = 0x7FFFFFFFFFFFFFFFLL;
        return BoolCall([&](VARIANT_BOOL* ok) { return m_engine->GetBlobPosition(&position, ok); });
    }

    int GetFileSize(LONGLONG& size)
    {
        size = 0x7FFFFFFFFFFFFFFFLL;
        return BoolCall([&](VARIANT_BOOL* ok) { return m_engine->GetBlobSize(&size, ok); });
    }

    int Read(BYTE* buffer, DWORD count, DWORD& read)
    {
        std::vector<BYTE> data;
        LONG got = 0;
        if (count > 0x7FFFFFFFu)
            count = 0x7FFFFFFFu;
        const int ok = BoolCall([&](VARIANT_BOOL* answer) {
            return m_engine->ReadBlob(static_cast<LONG>(count), &data, &got, answer);
        });
        read = 0;
        if (got > 0 && buffer != nullptr) {
            DWORD n = static_cast<DWORD>(got);
            if (n > count)
                n = count;
            if (n > data.size())
                n = static_cast<DWORD>(data.size());
            std::memcpy(buffer, data.data(), n);
            read = n;
        }
        return ok;
    }

    int Write(const void* data, DWORD count, DWORD* written)
    {
        if (count > 0x7FFFFFFFu || (data == nullptr && count != 0))
            return FALSE;
        std::vector<BYTE> bytes;
        try {
            bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + count);
        } catch (...) {
            return FALSE;
        }
        LONG done = 0;
        const int ok = BoolCall([&](VARIANT_BOOL* answer) {
            return m_engine->WriteBlob(bytes, static_cast<LONG>(count), &done, answer);
        });
        if (written != nullptr)
            *written = static_cast<DWORD>(done < 0 ? 0 : done);
        return ok;
    }

    int AddMetadataValue(const CString& key, const CString& value)
    {
        return BoolCall([&](VARIANT_BOOL* ok) { return m_engine->AddMetadata(key, value, ok); });
    }

    int GetMetadataValue(const CString& key, CString& value)
    {
        CString got;
        const int ok = BoolCall([&](VARIANT_BOOL* answer) { return m_engine->GetMetadata(key, &got, answer); });
        if (ok)
            value = got;
        return ok;
    }

    CString GetErrorDescription() const
    {
        return m_params ? m_params->GetRecord().GetErrorDescription() : CString();
    }

private:
    // An engine failure becomes FALSE with its text as the blob's error.
    template <class F>
    bool Guard(F call)
    {
        const CString before = GetErrorDescription();
        HRESULT hr;
        try {
            hr = call();
        } catch (...) {
            hr = E_UNEXPECTED;
        }
        if (FAILED(hr)) {
            // An explanation the engine gave is worth more than the code.
            if (m_params && GetErrorDescription().GetStdString() == before.GetStdString())
                m_params->put_ErrorDescription(QorComErrorText(hr));
            return false;
        }
        return true;
    }

    template <class F>
    int BoolCall(F call)
    {
        if (!m_engine)
            return FALSE;
        VARIANT_BOOL answer = QOR_VARIANT_FALSE;
        if (!Guard([&] { return call(&answer); }))
            return FALSE;
        return answer == QOR_VARIANT_TRUE ? TRUE : FALSE;
    }

    ParamsHolder<Family> m_params;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace qorcloud_detail

template <class Kind>
CQorCloudBlob<Kind>::CQorCloudBlob() : m_impl(std::make_unique<qorcloud_detail::CBlobImpl<Kind>>())
{
}
template <class Kind>
CQorCloudBlob<Kind>::~CQorCloudBlob() = default;
template <class Kind>
int CQorCloudBlob<Kind>::Open(Params* params, IQorStorageSinkEvents* sink)
{
    return m_impl->Open(params, sink);
}
template <class Kind>
int CQorCloudBlob<Kind>::Close()
{
    return m_impl->Close();
}
template <class Kind>
int CQorCloudBlob<Kind>::Flush()
{
    return m_impl->Flush();
}
template <class Kind>
int CQorCloudBlob<Kind>::IsOpen()
{
    return m_impl->IsOpen();
}
template <class Kind>
int CQorCloudBlob<Kind>::Seek(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition)
{
    return m_impl->Seek(distance, moveMethod, newPosition);
}
template <class Kind>
int CQorCloudBlob<Kind>::SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition)
{
    return m_impl->Seek(distance, moveMethod, newPosition);
}
template <class Kind>
int CQorCloudBlob<Kind>::GetFilePointer(LONGLONG& position)
{
    return m_impl->GetFilePointer(position);
}
template <class Kind>
int CQorCloudBlob<Kind>::GetFileSize(LONGLONG& size)
{
    return m_impl->GetFileSize(size);
}
template <class Kind>
int CQorCloudBlob<Kind>::Read(BYTE* buffer, DWORD count, DWORD& read)
{
    return m_impl->Read(buffer, count, read);
}
template <class Kind>
int CQorCloudBlob<Kind>::Write(const void* data, DWORD count, DWORD* written)
{
    return m_impl->Write(data, count, written);
}
template <class Kind>
int CQorCloudBlob<Kind>::AddMetadataValue(const CString& key, const CString& value)
{
    return m_impl->AddMetadataValue(key, value);
}
template <class Kind>
int CQorCloudBlob<Kind>::GetMetadataValue(const CString& key, CString& value)
{
    return m_impl->GetMetadataValue(key, value);
}
template <class Kind>
CString CQorCloudBlob<Kind>::GetErrorDescription()
{
    return m_impl->GetErrorDescription();
}

template class CQorCloudBlob<qorcloud_detail::AwsBlobKind>;
template class CQorCloudBlob<qorcloud_detail::AzBlobKind>;

#pragma once
// The cloud storage engines behind the toolbox blobs. Each family (AWS,
// Azure) has an operations object and a blob object; toolbox creates them
// by the engine's class id from the engine registry below and hands them a
// parameter object that it implements itself. The method order, the
// zero-means-success results and the booleans (true is -1, only -1 counts)
// are the engines' contract; strings are CString and arrays are vectors
// instead of BSTR and SAFEARRAY, as no COM runtime stands behind them here.
//
// The engines registered when toolbox loads speak the Azure Blob REST API
// and the S3 REST API (cloudrestengine.h). Tests register doubles.
#include <functional>
#include <memory>
#include <vector>

#include "platform/com.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

inline constexpr VARIANT_BOOL QOR_VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL QOR_VARIANT_FALSE = 0;

// Class not registered: what creating an engine that is not there gives.
inline constexpr HRESULT QOR_REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT QOR_CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);

// Engine identifiers.
inline constexpr const wchar_t* QOR_AWS_OPERATIONS_PROGID = L"QorAwsEngine.QorAwsOperations";
inline constexpr const wchar_t* QOR_AZ_OPERATIONS_PROGID = L"QorAzEngine.QorAzOperations";
inline constexpr const wchar_t* QOR_AWS_OPERATIONS_CLSID = L"{2CB03742-1C98-3399-93C9-BA12E1AC33E0}";
inline constexpr const wchar_t* QOR_AZ_OPERATIONS_CLSID = L"{CEC2C610-B298-31ED-8612-0BB5DF323306}";
inline constexpr const wchar_t* QOR_AWS_BLOB_CLSID = L"{ABCAA294-49B5-3233-83F3-80BCBC52ECCD}";
inline constexpr const wchar_t* QOR_AZ_BLOB_CLSID = L"{AC8AACAC-1897-37A9-B3DC-5D2495E75F22}";

// Reference counting of the parameter objects: the count starts at 1 and
// the object deletes itself when it reaches zero.
class IQorStorageParamsUnknown
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IQorStorageParamsUnknown() = default;
};

// The AWS parameter object, in its pair order. Every method succeeds.
class IQorAwsStorageParams : public IQorStorageParamsUnknown
{
public:
    virtual HRESULT get_SourceName(CString* value) = 0;
    virtual HRESULT put_SourceName(const CString& value) = 0;
    virtual HRESULT get_DestinationName(CString* value) = 0;
    virtual HRESULT put_DestinationName(const CString& value) = 0;
    virtual HRESULT get_ContainerName(CString* value) = 0;
    virtual HRESULT put_ContainerName(const CString& value) = 0;
    // "upload", "download", "delete" or empty; put maps other texts to none.
    virtual HRESULT get_Operation(CString* value) = 0;
    virtual HRESULT put_Operation(const CString& value) = 0;
    virtual HRESULT get_Wildcard(CString* value) = 0;
    virtual HRESULT put_Wildcard(const CString& value) = 0;
    virtual HRESULT get_LowerCase(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_LowerCase(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ErrorDescription(CString* value) = 0;
    virtual HRESULT put_ErrorDescription(const CString& value) = 0;
    virtual HRESULT Notify1(const CString& text) = 0;
    virtual HRESULT Notify2(const CString& text) = 0;
    virtual HRESULT get_Root(CString* value) = 0;
    virtual HRESULT put_Root(const CString& value) = 0;
};

// The Azure parameter object, in its pair order.
class IQorAzStorageParams : public IQorStorageParamsUnknown
{
public:
    virtual HRESULT get_SourceName(CString* value) = 0;
    virtual HRESULT put_SourceName(const CString& value) = 0;
    virtual HRESULT get_DestinationName(CString* value) = 0;
    virtual HRESULT put_DestinationName(const CString& value) = 0;
    virtual HRESULT get_ContainerName(CString* value) = 0;
    virtual HRESULT put_ContainerName(const CString& value) = 0;
    // The connection's stored flag, not the effective value.
    virtual HRESULT get_UseEncryption(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_UseEncryption(VARIANT_BOOL value) = 0;
    virtual HRESULT get_Operation(CString* value) = 0;
    virtual HRESULT put_Operation(const CString& value) = 0;
    virtual HRESULT get_Wildcard(CString* value) = 0;
    virtual HRESULT put_Wildcard(const CString& value) = 0;
    virtual HRESULT get_LowerCase(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_LowerCase(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ErrorDescription(CString* value) = 0;
    virtual HRESULT put_ErrorDescription(const CString& value) = 0;
    virtual HRESULT Notify1(const CString& text) = 0;
    virtual HRESULT Notify2(const CString& text) = 0;
    virtual HRESULT get_Root(CString* value) = 0;
    virtual HRESULT put_Root(const CString& value) = 0;
};

// An engine's operations object.
template <class TParams>
class IQorStorageOperationsT
{
public:
    virtual ~IQorStorageOperationsT() = default;
    virtual HRESULT RunOperation(TParams* params, LONG* result) = 0;
    virtual HRESULT QuerySpaceUsed(TParams* params, LONGLONG* bytes) = 0;
    virtual HRESULT ListBlobs(TParams* params, std::vector<CString>* names, LONG* reserved) = 0;
    virtual HRESULT AddSetting(const CString& key, const CString& value) = 0;
};

// An engine's blob object.
template <class TParams>
class IQorStorageBlobT
{
public:
    virtual ~IQorStorageBlobT() = default;
    virtual HRESULT OpenBlob(TParams* params, LONG* result) = 0;
    virtual HRESULT CloseBlob() = 0;
    virtual HRESULT FlushBlob(VARIANT_BOOL* ok) = 0;
    virtual HRESULT IsBlobOpen(VARIANT_BOOL* open) = 0;
    virtual HRESULT SeekBlob(LONGLONG distance, LONG moveMethod, LONGLONG* newPosition, VARIANT_BOOL* ok) = 0;
    virtual HRESULT GetBlobPosition(LONGLONG* position, VARIANT_BOOL* ok) = 0;
    virtual HRESULT GetBlobSize(LONGLONG* size, VARIANT_BOOL* ok) = 0;
    virtual HRESULT ReadBlob(LONG count, std::vector<BYTE>* data, LONG* read, VARIANT_BOOL* ok) = 0;
    virtual HRESULT WriteBlob(const std::vector<BYTE>& data, LONG length, LONG* written, VARIANT_BOOL* ok) = 0;
    virtual HRESULT AddSetting(const CString& key, const CString& value) = 0;
    virtual HRESULT AddMetadata(const CString& key, const CString& value, VARIANT_BOOL* ok) = 0;
    virtual HRESULT GetMetadata(const CString& key, CString* value, VARIANT_BOOL* ok) = 0;
};

using IQorAwsOperations = IQorStorageOperationsT<IQorAwsStorageParams>;
using IQorAzOperations = IQorStorageOperationsT<IQorAzStorageParams>;
using IQorAwsBlobEngine = IQorStorageBlobT<IQorAwsStorageParams>;
using IQorAzBlobEngine = IQorStorageBlobT<IQorAzStorageParams>;

// The registry of engine classes. Registering a family replaces what was
// registered for it; an empty factory unregisters.
struct QorAwsEngineClass {
    std::function<std::unique_ptr<IQorAwsOperations>()> createOperations;
    std::function<std::unique_ptr<IQorAwsBlobEngine>()> createBlob;
};
struct QorAzEngineClass {
    std::function<std::unique_ptr<IQorAzOperations>()> createOperations;
    std::function<std::unique_ptr<IQorAzBlobEngine>()> createBlob;
};

void RegisterAwsEngine(QorAwsEngineClass engine);
void RegisterAzEngine(QorAzEngineClass engine);
QorAwsEngineClass GetRegisteredAwsEngine();
QorAzEngineClass GetRegisteredAzEngine();

// "<<" + the system's text for the code + ">>"; without a text,
// "IDispatch error #%d" for 0x80040200..0x8004FFFF, else "Unknown error 0x%0lX".
CString QorComErrorText(HRESULT code);

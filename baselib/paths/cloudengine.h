#pragma once
// The cloud-storage engine as baselib sees it. The blobs and the one-shot
// store operations live in toolbox, which links baselib; baselib therefore
// only declares what its cloud paths and files need, and toolbox installs
// its implementation when it is loaded (its load-time registrar calls
// SetCloudEngine). When a cloud path is first used and no engine is
// installed, GetCloudEngine loads "libtoolbox.so": first from the folder
// that holds libbaselib.so, then through the default library search, with
// the DLL manager; the library then stays loaded for the process.
//
// Every call answers with TRUE/FALSE (or -1) and an error text; nothing
// here throws.
#include <map>
#include <memory>
#include <string>

#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "baselib/paths/qorstorageparams.h"

// File-like access to one blob. A blob is used from one thread at a time.
class IQorCloudBlob
{
public:
    virtual ~IQorCloudBlob() = default;
    // Always TRUE.
    virtual int Close() = 0;
    virtual int Flush() = 0;
    virtual int IsOpen() = 0;
    virtual int Seek(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) = 0;
    virtual int SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) = 0;
    // The output is 0x7FFFFFFFFFFFFFFF until the engine answers.
    virtual int GetFilePointer(LONGLONG& position) = 0;
    virtual int GetFileSize(LONGLONG& size) = 0;
    virtual int Read(BYTE* buffer, DWORD count, DWORD& read) = 0;
    virtual int Write(const void* data, DWORD count, DWORD* written) = 0;
    virtual int AddMetadataValue(const CString& key, const CString& value) = 0;
    // `value` is assigned only on success.
    virtual int GetMetadataValue(const CString& key, CString& value) = 0;
    // The text of the last failure; empty before the first Open.
    virtual CString GetErrorDescription() = 0;
};

class IQorAzCloudBlob : public IQorCloudBlob
{
public:
    // FALSE with the reason in params' error description.
    virtual int Open(CQorAzParams* params, IQorStorageSinkEvents* sink) = 0;
};

class IQorAwsCloudBlob : public IQorCloudBlob
{
public:
    virtual int Open(CQorAwsParams* params, IQorStorageSinkEvents* sink) = 0;
};

class IQorCloudEngine
{
public:
    virtual ~IQorCloudEngine() = default;
    virtual std::unique_ptr<IQorAzCloudBlob> NewAzBlob() = 0;
    virtual std::unique_ptr<IQorAwsCloudBlob> NewAwsBlob() = 0;
    // Runs the operation the record names; FALSE with the reason in the
    // record's error description.
    virtual int BlobOperation(CQorAzParams* params, IQorStorageSinkEvents* sink,
                              const QorStorageSettings* settings) = 0;
    virtual int BlobOperation(CQorAwsParams* params, IQorStorageSinkEvents* sink,
                              const QorStorageSettings* settings) = 0;
    // Bytes held in the container; -1 on failure.
    virtual LONGLONG GetSpaceUsed(CQorAzParams* params, IQorStorageSinkEvents* sink,
                                  const QorStorageSettings* settings) = 0;
    virtual LONGLONG GetSpaceUsed(CQorAwsParams* params, IQorStorageSinkEvents* sink,
                                  const QorStorageSettings* settings) = 0;
};

// Installs the engine (null removes it) and returns the one installed
// before. The engine object must outlive every use; toolbox installs a
// static one and removes it when unloaded.
IQorCloudEngine* SetCloudEngine(IQorCloudEngine* engine);
// The installed engine, loading toolbox on the first call that finds none;
// null (with `error` set when given) when it cannot be had.
IQorCloudEngine* GetCloudEngine(CString* error = nullptr);

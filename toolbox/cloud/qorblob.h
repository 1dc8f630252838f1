#pragma once
// File-like access to cloud blobs, and the one-shot store operations (run
// one operation, measure the space used, list the blobs), for the AWS and
// the Azure family. The storage work is done by the registered engines
// (qorcloudengine.h); toolbox hands them a parameter object over a private
// copy of the caller's record and turns their answers into TRUE/FALSE and
// error texts.
//
// Failures are FALSE (-1 for GetSpaceUsed) with the reason in the caller's
// record (one-shot operations, Open) or in the blob (GetErrorDescription).
// An engine failure inside the other blob calls is reported the same way,
// never as an exception.
#include <memory>

#include "baselib/paths/cloudengine.h"
#include "platform/collections.h"
#include "toolbox/cloud/qorcloudengine.h"
#include "baselib/paths/qorstorageparams.h"

namespace qorcloud_detail {
template <class Traits>
class CBlobImpl;
}

class CQorAwsBlob : public IQorAwsCloudBlob
{
public:
    CQorAwsBlob();
    CQorAwsBlob(const CQorAwsBlob&) = delete;
    CQorAwsBlob& operator=(const CQorAwsBlob&) = delete;
    ~CQorAwsBlob() override;

    int Open(CQorAwsParams* params, IQorStorageSinkEvents* sink) override;
    int Close() override;
    int Flush() override;
    int IsOpen() override;
    int Seek(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) override;
    int SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) override;
    int GetFilePointer(LONGLONG& position) override;
    int GetFileSize(LONGLONG& size) override;
    int Read(BYTE* buffer, DWORD count, DWORD& read) override;
    int Write(const void* data, DWORD count, DWORD* written) override;
    int AddMetadataValue(const CString& key, const CString& value) override;
    int GetMetadataValue(const CString& key, CString& value) override;
    CString GetErrorDescription() override;

private:
    struct Traits;
    std::unique_ptr<qorcloud_detail::CBlobImpl<Traits>> m_impl;
};

class CQorAzBlob : public IQorAzCloudBlob
{
public:
    CQorAzBlob();
    CQorAzBlob(const CQorAzBlob&) = delete;
    CQorAzBlob& operator=(const CQorAzBlob&) = delete;
    ~CQorAzBlob() override;

    int Open(CQorAzParams* params, IQorStorageSinkEvents* sink) override;
    int Close() override;
    int Flush() override;
    int IsOpen() override;
    int Seek(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) override;
    int SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) override;
    int GetFilePointer(LONGLONG& position) override;
    int GetFileSize(LONGLONG& size) override;
    int Read(BYTE* buffer, DWORD count, DWORD& read) override;
    int Write(const void* data, DWORD count, DWORD* written) override;
    int AddMetadataValue(const CString& key, const CString& value) override;
    int GetMetadataValue(const CString& key, CString& value) override;
    CString GetErrorDescription() override;

private:
    struct Traits;
    std::unique_ptr<qorcloud_detail::CBlobImpl<Traits>> m_impl;
};

// The engine gets the record's connection settings first, then the
// optional map (whose entries win).
int BlobOperation(CQorAwsParams* params, IQorStorageSinkEvents* sink = nullptr,
                  const QorStorageSettings* settings = nullptr);
int BlobOperation(CQorAzParams* params, IQorStorageSinkEvents* sink = nullptr,
                  const QorStorageSettings* settings = nullptr);
LONGLONG GetSpaceUsed(CQorAwsParams* params, IQorStorageSinkEvents* sink = nullptr,
                      const QorStorageSettings* settings = nullptr);
LONGLONG GetSpaceUsed(CQorAzParams* params, IQorStorageSinkEvents* sink = nullptr,
                      const QorStorageSettings* settings = nullptr);
// Appends the names to `names`.
int GetAllBlobs(CQorAwsParams* params, CStringArray& names, IQorStorageSinkEvents* sink = nullptr,
                const QorStorageSettings* settings = nullptr);
int GetAllBlobs(CQorAzParams* params, CStringArray& names, IQorStorageSinkEvents* sink = nullptr,
                const QorStorageSettings* settings = nullptr);
int IsAwsEngineAvailable();
int IsAzEngineAvailable();

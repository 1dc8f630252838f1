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
template <class Kind>
class CBlobImpl;

// The provider a blob speaks to: the interface it answers and its record.
struct AwsBlobKind {
    using Interface = IQorAwsCloudBlob;
    using Params = CQorAwsParams;
};
struct AzBlobKind {
    using Interface = IQorAzCloudBlob;
    using Params = CQorAzParams;
};
}  // namespace qorcloud_detail

// One blob of either provider; the providers differ only in the engine
// family the implementation reaches.
template <class Kind>
class CQorCloudBlob : public Kind::Interface
{
public:
    using Params = typename Kind::Params;

    CQorCloudBlob();
    CQorCloudBlob(const CQorCloudBlob&) = delete;
    CQorCloudBlob& operator=(const CQorCloudBlob&) = delete;
    ~CQorCloudBlob() override;

    int Open(Params* params, IQorStorageSinkEvents* sink) override;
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
    std::unique_ptr<qorcloud_detail::CBlobImpl<Kind>> m_impl;
};

// Both are made in toolbox only (explicit instantiations there).
extern template class CQorCloudBlob<qorcloud_detail::AwsBlobKind>;
extern template class CQorCloudBlob<qorcloud_detail::AzBlobKind>;
using CQorAwsBlob = CQorCloudBlob<qorcloud_detail::AwsBlobKind>;
using CQorAzBlob = CQorCloudBlob<qorcloud_detail::AzBlobKind>;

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

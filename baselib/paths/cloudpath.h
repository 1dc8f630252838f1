#pragma once
// Cloud storage paths: one container on one Azure account (CAzurePath,
// path type 4) or AWS account (CAwsPath, path type 6), described by its
// connection (cloudconnection.h). A cloud path has no folder of its own:
// blob names count from the top of the container. Files are cloud files
// (qorcloudfile.h); the store is reached through the cloud engine that
// toolbox installs (cloudengine.h).
//
// Persisted form: BYTE version 0, then the connection's own form.
// Display is "qorazure://" or "qoraws://" followed by the alias: it never
// shows a setting of the connection.
#include <memory>

#include "baselib/paths/cloudconnection.h"
#include "baselib/paths/qorpath.h"

// One container of one cloud account; Path is the concrete class (copies
// and files are made of it), Connection its account's connection.
template <class Path, class Connection, CQorPath::PathType Type>
class CCloudStoragePath : public CQorPath
{
public:
    explicit CCloudStoragePath(const Connection& connection);
    CCloudStoragePath(const CCloudStoragePath&) = default;
    CCloudStoragePath(CCloudStoragePath&&) = default;
    CCloudStoragePath& operator=(const CCloudStoragePath&) = default;
    CCloudStoragePath& operator=(CCloudStoragePath&&) = default;
    ~CCloudStoragePath() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // The registry's creator of the path type: a path over a connection
    // with an empty alias.
    static std::shared_ptr<CQorPath> Create();

    // writable: the outcome of a probe blob's upload; readable: the outcome
    // of the space query; failures collected as "errWritable:'...'; ",
    // "errDelete:'...'; ", "errFreeSpace:'...'; ".
    CQorError GetPathInfo(CPathInfo& info) const override;
    // write nonzero: the probe; else the space query.
    int IsPathAccesible(int write, CQorError& error) const override;
    // TargetGB * 1024 less the megabytes the container holds; 0 when full.
    CQorError GetAvailableSizeMB(DWORD& megabytes) const override;
    // A cloud file over a copy of this path.
    CQorError OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                           const COpenFileParams& params) const override;
    // Deletes the blob of exactly that name.
    CQorError DeletePathFile(const CString& name) const override;
    CString Display() const override;
    // Same type, alias (exact) and toolbox record; TargetGB takes no part.
    int SamePath(const std::shared_ptr<CQorPath>& other) const override;

protected:
    CCloudStoragePath();
    // Writes and deletes a probe blob; the delete's result goes to
    // deleteError, the open's is returned.
    CQorError IsPathWritable(CQorError& deleteError) const;
    CQorError SerializeQor(CArchive& archive) override;
    CQorError Serialize0(CArchive& archive);

    const Connection& CloudConnection() const { return m_connection; }

private:
    Connection m_connection;
};

class CAzurePath : public CCloudStoragePath<CAzurePath, CAzureConnection, CQorPath::PT_AZURE>
{
public:
    using CCloudStoragePath::CCloudStoragePath;
    const CAzureConnection& GetAzureConnection() const { return CloudConnection(); }

protected:
    friend class CCloudStoragePath<CAzurePath, CAzureConnection, CQorPath::PT_AZURE>;
    CAzurePath() = default;
};

class CAwsPath : public CCloudStoragePath<CAwsPath, CAwsConnection, CQorPath::PT_AWS>
{
public:
    using CCloudStoragePath::CCloudStoragePath;
    const CAwsConnection& GetConnection() const { return CloudConnection(); }

protected:
    friend class CCloudStoragePath<CAwsPath, CAwsConnection, CQorPath::PT_AWS>;
    CAwsPath() = default;
};

extern template class CCloudStoragePath<CAzurePath, CAzureConnection, CQorPath::PT_AZURE>;
extern template class CCloudStoragePath<CAwsPath, CAwsConnection, CQorPath::PT_AWS>;

// An error from a text the cloud engine gave; a failure even when the text
// is empty.
CQorError CloudErrorFromText(const CString& text);

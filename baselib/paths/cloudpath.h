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

class CAzurePath : public CQorPath
{
public:
    explicit CAzurePath(const CAzureConnection& connection);
    CAzurePath(const CAzurePath&) = default;
    CAzurePath(CAzurePath&&) = default;
    CAzurePath& operator=(const CAzurePath&) = default;
    CAzurePath& operator=(CAzurePath&&) = default;
    ~CAzurePath() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // The registry's creator of type 4: a path over a connection with an
    // empty alias.
    static std::shared_ptr<CQorPath> Create();

    // writable: the outcome of a probe blob's upload; readable: the outcome
    // of the space query; failures collected as "errWritable:'...'; ",
    // "errDelete:'...'; ", "errFreeSpace:'...'; ".
    CQorError GetPathInfo(CPathInfo& info) const override;
    // write nonzero: the probe; else the space query.
    int IsPathAccesible(int write, CQorError& error) const override;
    // TargetGB * 1024 less the megabytes the container holds; 0 when full.
    CQorError GetAvailableSizeMB(DWORD& megabytes) const override;
    // A CQorAzFile over a copy of this path.
    CQorError OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                           const COpenFileParams& params) const override;
    // Deletes the blob of exactly that name.
    CQorError DeletePathFile(const CString& name) const override;
    CString Display() const override;
    // Same type, alias (exact) and toolbox record; TargetGB takes no part.
    int SamePath(const std::shared_ptr<CQorPath>& other) const override;

    const CAzureConnection& GetAzureConnection() const { return m_connection; }

protected:
    CAzurePath();
    // Writes and deletes a probe blob; the delete's result goes to
    // deleteError, the open's is returned.
    CQorError IsPathWritable(CQorError& deleteError) const;
    CQorError SerializeQor(CArchive& archive) override;
    CQorError Serialize0(CArchive& archive);

private:
    CAzureConnection m_connection;
};

class CAwsPath : public CQorPath
{
public:
    explicit CAwsPath(const CAwsConnection& connection);
    CAwsPath(const CAwsPath&) = default;
    CAwsPath(CAwsPath&&) = default;
    CAwsPath& operator=(const CAwsPath&) = default;
    CAwsPath& operator=(CAwsPath&&) = default;
    ~CAwsPath() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    static std::shared_ptr<CQorPath> Create();

    CQorError GetPathInfo(CPathInfo& info) const override;
    int IsPathAccesible(int write, CQorError& error) const override;
    CQorError GetAvailableSizeMB(DWORD& megabytes) const override;
    CQorError OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                           const COpenFileParams& params) const override;
    CQorError DeletePathFile(const CString& name) const override;
    CString Display() const override;
    int SamePath(const std::shared_ptr<CQorPath>& other) const override;

    const CAwsConnection& GetConnection() const { return m_connection; }

protected:
    CAwsPath();
    CQorError IsPathWritable(CQorError& deleteError) const;
    CQorError SerializeQor(CArchive& archive) override;
    CQorError Serialize0(CArchive& archive);

private:
    CAwsConnection m_connection;
};

// An error from a text the cloud engine gave; a failure even when the text
// is empty.
CQorError CloudErrorFromText(const CString& text);

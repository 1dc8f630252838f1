#pragma once
// CLocalPath (path type 1): a folder on a local disk. The folder text is
// kept as given: a native path ("/var/rec"), a Windows-form drive path
// ("C:\Rec", converted at the file system by platform::ToNativePath) or a
// network-share path ("\\srv\calls\2024"), which is reached over SMB with the
// session's connection to that server (networkshares.h). It is never
// normalised: "C:\Rec" and "C:\Rec\" are different places.
//
// Files are opened as CFileAccess objects. Names relative to the folder must
// stay inside it (IsContainedRelativeName): others are refused with
// ERROR_INVALID_NAME.
#include <memory>

#include "baselib/buffers/qorfile.h"
#include "baselib/paths/qorpath.h"

class CLocalPath : public CQorPath
{
public:
    explicit CLocalPath(const CString& folder);
    CLocalPath(const CLocalPath&) = default;
    CLocalPath(CLocalPath&&) = default;
    CLocalPath& operator=(const CLocalPath&) = default;
    CLocalPath& operator=(CLocalPath&&) = default;
    ~CLocalPath() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // The registry's creator of type 1: a local path with an empty folder.
    static std::shared_ptr<CQorPath> Create();

    // The process-wide default open parameters of local paths: no security
    // attributes, timeout 10000, flags-and-attributes 0.
    static COpenFileParams m_DefaultFileParams;

    // The folder joined with the name (CUtils::PathCombineW).
    CString CombineFileName(const CString& name) const;

    // Calls the writable test, the readable test and the free-space
    // measurement (virtual calls) and fills every field; the failures are
    // collected into one text error ("errWritable:'...'; ...").
    CQorError GetPathInfo(CPathInfo& info) const override;
    // Creates the folder and its missing parents when needed (even for the
    // read test); with write nonzero an existing folder must accept a probe
    // file. On 0 `error` is the Win32 error as an HRESULT.
    int IsPathAccesible(int write, CQorError& error) const override;
    // The bytes free for the caller on the folder's file system.
    CQorError GetAvailableSizeMB(DWORD& megabytes) const override;
    CQorError OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                           const COpenFileParams& params) const override;
    CQorError DeletePathFile(const CString& name) const override;
    CString Display() const override;
    // Same type, a CLocalPath, and the folder texts equal ignoring case.
    int SamePath(const std::shared_ptr<CQorPath>& other) const override;

    virtual CString GetPath() const;

protected:
    CLocalPath(CQorPath::PathType type, const CString& folder);
    // Version 0: the folder as an archive string.
    CQorError SerializeQor(CArchive& archive) override;

    CString m_strFolder;
};

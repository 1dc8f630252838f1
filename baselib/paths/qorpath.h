#pragma once
// The storage-path model: CQorPath names a place where files are kept (a
// local folder, a network share reached with an account, a remote file
// store, a cloud container or a set of them) and answers the same questions
// for every kind: readable, writable, free room, open or delete a file
// relative to it, its display text and whether another path is the same
// place. CPathInfo carries the readable/writable/free-space state of a path;
// CFileName2 binds one relative file name to one path, so that a file can be
// reopened or deleted later without knowing where it lives.
//
// Paths travel as std::shared_ptr<CQorPath>. Their persisted and text forms
// are read and written through CQorPathUtil (qorpathutil.h), which holds the
// registry of path types.
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CArchive;
class CQorFile;
class COpenFileParams;
class CPathInfo;
class CQorPathUtil;

class CQorPath
{
public:
    // The number is stored (as 16 bits) in the persisted form and keys the
    // type registry.
    enum PathType : int {
        PT_NONE = 0,
        PT_LOCAL = 1,
        PT_NETWORK = 2,
        PT_BRANTIS_STORAGE = 3,
        PT_AZURE = 4,
        PT_MULTIPLE = 5,
        PT_AWS = 6,
    };

    explicit CQorPath(PathType type) : m_pathType(type) {}
    CQorPath(const CQorPath&) = default;
    CQorPath& operator=(const CQorPath&) = default;
    virtual ~CQorPath();

    // Fills readable, writable and free megabytes; a failure names the tests
    // that failed, the fields are filled in any case.
    virtual CQorError GetPathInfo(CPathInfo& info) const = 0;
    // Nonzero when the place can be read (write 0) or also written; on 0,
    // `error` holds the reason.
    virtual int IsPathAccesible(int write, CQorError& error) const = 0;
    // Free room in mebibytes (bytes / 1048576, rounded down, kept in 32 bits).
    virtual CQorError GetAvailableSizeMB(DWORD& megabytes) const = 0;
    // Opens or creates `name` relative to the path; on failure `file` is empty.
    virtual CQorError OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                                   const COpenFileParams& params) const = 0;
    virtual CQorError DeletePathFile(const CString& name) const = 0;
    // Shown to users and written to logs; never holds a password or secret.
    virtual CString Display() const = 0;
    // Pure with a body that derived classes call first: nonzero when `other`
    // holds a path of the same type.
    virtual int SamePath(const std::shared_ptr<CQorPath>& other) const = 0;

    PathType GetPathType() const { return m_pathType; }

protected:
    friend class CQorPathUtil;
    // The class's own persisted form: one version byte, then its fields.
    virtual CQorError SerializeQor(CArchive& archive) = 0;

private:
    PathType m_pathType;
};

// "Local Folder", "Network Share", "Brantis Storage", "Azure Storage",
// "Multiple Storage", "Aws Storage"; "none" for any other value.
CString ToString(CQorPath::PathType type);

class CPathInfo
{
public:
    CPathInfo() = default;
    CPathInfo(const CPathInfo&) = default;
    CPathInfo(CPathInfo&&) = default;
    CPathInfo& operator=(const CPathInfo&) = default;
    CPathInfo& operator=(CPathInfo&&) = default;
    virtual ~CPathInfo();

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Version byte 0, readable (4 bytes), writable (4 bytes), free megabytes
    // (4 bytes); another version byte reads as "Unknown serialize version %d".
    virtual CQorError SerializeQor(CArchive& archive);

    int operator==(const CPathInfo& other) const;
    int operator!=(const CPathInfo& other) const { return !(*this == other); }

    int m_readable = 0;
    int m_writable = 0;
    DWORD m_availableMB = 0;
};

// A file name relative to a storage path. The name may hold sub-folders
// (either separator) but must stay inside its folder: a name that is
// absolute, carries a drive letter or climbs with ".." is refused when the
// file is opened or deleted (ERROR_INVALID_NAME).
class CFileName2 : public CReferenceCount
{
public:
    CFileName2(std::shared_ptr<CQorPath> path, const CString& name);
    // Copies share the path; moves take it over and leave the source without.
    CFileName2(const CFileName2& other);
    CFileName2(CFileName2&& other) noexcept;
    CFileName2& operator=(const CFileName2& other);
    CFileName2& operator=(CFileName2&& other) noexcept;
    ~CFileName2() override;

    std::shared_ptr<CQorPath> GetPath() { return m_path; }
    CString GetFileNameRelative() const { return m_name; }

    // EC_NotInit without a path. On success this object's path becomes the
    // opened file's own path (a local path for local and network folders);
    // on failure `file` is empty and the path stays.
    virtual CQorError OpenFile(std::shared_ptr<CQorFile>& file, UINT flags, const COpenFileParams& params);
    // E_INVALIDARG without a path; otherwise the path deletes the file.
    virtual CQorError DeleteFileW();
    // "<path display>/<name>", or the name alone without a path.
    virtual CString Display() const;

    // CQorPathUtil::FromString of a full file name; null on any failure.
    static boost::intrusive_ptr<CFileName2> FromString(const CString& text);

private:
    CString m_name;
    std::shared_ptr<CQorPath> m_path;
};

// Whether a name relative to a folder stays inside it: not empty, not
// absolute (no leading separator, no drive letter), no ".." component, no NUL.
bool IsContainedRelativeName(const CString& name);

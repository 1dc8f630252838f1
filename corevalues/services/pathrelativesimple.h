#pragma once
// CPathRelativeSimple: a path that remembers both its combined form (a file
// name joined to a folder, "." and ".." resolved) and the form in which it
// was passed.
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CPathRelativeSimple
{
public:
    CPathRelativeSimple() = default;
    CPathRelativeSimple(const CPathRelativeSimple&) = default;
    CPathRelativeSimple& operator=(const CPathRelativeSimple&) = default;
    virtual ~CPathRelativeSimple();

    // Joins `path` to `folder` (an absolute `path` replaces the folder),
    // resolves "." and "..", drops a trailing separator and keeps `path` as
    // the initial path. Windows-form text (backslashes, drive letters) is
    // taken through the platform's path conversion. FALSE, changing nothing,
    // when both are empty, either cannot be converted (a UNC path, for
    // example) or the result is longer than MAX_PATH - 1 characters.
    BOOL SetLocalPath(const CString& path, const CString& folder);

    const CString& GetPath() const { return m_path; }
    const CString& GetInitialPath() const { return m_initialPath; }

private:
    CString m_path;         // combined
    CString m_initialPath;  // as passed
};

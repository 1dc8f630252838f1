#pragma once
// File primitives of the update client, on native paths: checked writes,
// copies flushed to disk, replacing a file by a rename, and the client's own
// temporary-file names ("*.tmpqorfile").
#include <cstddef>
#include <string>

#include "platform/cstring.h"

namespace updatefiles {

std::string Bytes(const CString& path);
CString ErrnoText(int error);
bool Exists(const CString& path);
// The folder of a native path ("/" for a file at the root).
CString FolderOf(const CString& path);
// Writes all bytes; false with errno set when any write fails.
bool WriteAll(int fd, const unsigned char* data, std::size_t size);
// Flushes a written file to disk; false with errno set on failure.
bool SyncFile(const CString& path);
// Copies source into target (created or emptied), keeping the source's mode,
// flushed to disk; false with errno set on any failure.
bool CopyToNewFile(const CString& source, const CString& target);
// Copies source over target through a new file beside the target and a
// rename, so the target is never truncated in place.
bool ReplaceByCopy(const CString& source, const CString& target);
// Moves source to target, replacing it; across file systems by a copy and
// the removal of the source.
bool MoveReplacing(const CString& source, const CString& target);
// A new unique empty file "<prefix>XXXX.tmpqorfile" in folder (the
// temporary folder when empty); empty text on failure.
CString NewQorFile(const CString& folder, const wchar_t* prefix);

}  // namespace updatefiles

#pragma once
// Windows share modes between openers of a file, kept with OFD locks
// (F_OFD_SETLK) on a few bytes far beyond any real data:
//  - every open marks what it does (reads, writes) and what it refuses to
//    share (read, write, delete);
//  - a new open fails with ERROR_SHARING_VIOLATION when it wants to do what an
//    earlier open refuses, or refuses what an earlier open does, exactly the
//    Windows rule. The marks belong to the open file description, so they hold
//    between two opens in one process too, follow dup and fork, and go away
//    when the last descriptor of the open is closed.
// The marks are read locks; placing one needs a descriptor open for reading.
// OpenShared takes care of that; a descriptor that is not readable carries no
// marks (the rare write-only file without read permission is not guarded).
#include <string>

#include "platform/wintypes.h"

namespace platform {

// What an open does, as bits.
inline constexpr DWORD kShareAccessRead = 0x1;
inline constexpr DWORD kShareAccessWrite = 0x2;
// What an open shares, with the values of Win32 FILE_SHARE_*.
inline constexpr DWORD kShareRead = 0x1;
inline constexpr DWORD kShareWrite = 0x2;
inline constexpr DWORD kShareDelete = 0x4;

// Marks `fd` for the access and share given and checks the other opens of the
// same file. ERROR_SUCCESS, ERROR_SHARING_VIOLATION (the marks are taken back)
// or the error of the lock call.
DWORD ApplyShareMode(int fd, DWORD access, DWORD share);

// Whether Windows would refuse to delete or rename the file because an open
// does not share delete: ERROR_SHARING_VIOLATION then, else ERROR_SUCCESS
// (also when the file cannot be inspected).
DWORD CheckShareForDelete(const std::string& nativePath);

enum class OpenDisposition {
    OpenExisting,      // fails with ERROR_FILE_NOT_FOUND when missing
    OpenAlways,        // creates when missing
    CreateAlways,      // creates or empties
    CreateNew,         // fails with ERROR_FILE_EXISTS when present
    TruncateExisting,  // empties; fails when missing
};

// Opens a file the way CreateFile does with those arguments: close-on-exec,
// share marks applied before anything is emptied (so an open refused for
// sharing leaves the file as it was), folders refused with
// ERROR_ACCESS_DENIED. A descriptor for writing is opened read-write when the
// file permits, so it can carry the marks; callers enforce the access they
// were asked for. Returns the descriptor, or -1 with *pError (and the thread's
// last error) set to the Win32 error.
int OpenShared(const std::string& nativePath, DWORD access, DWORD share, OpenDisposition disposition,
               int extraFlags, DWORD* pError);

}  // namespace platform

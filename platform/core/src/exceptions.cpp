#include "platform/exceptions.h"

#include <cerrno>
#include <string>

#include "platform/lasterror.h"
#include "platform/uiservice.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

constexpr const wchar_t* kFilePrompts[] = {
    L"No error occurred.",
    L"An unknown error occurred while accessing %1.",
    L"%1 was not found.",
    L"%1 contains an invalid path.",
    L"%1 could not be opened because there are too many open files.",
    L"Access to %1 was denied.",
    L"An invalid file handle was associated with %1.",
    L"%1 could not be removed because it is the current directory.",
    L"%1 could not be created because the directory is full.",
    L"Seek failed on %1",
    L"A hardware I/O error was reported while accessing %1.",
    L"A sharing violation occurred while accessing %1.",
    L"A locking violation occurred while accessing %1.",
    L"Disk full while accessing %1.",
    L"An attempt was made to access %1 past its end.",
};

constexpr const wchar_t* kArchivePrompts[] = {
    L"No error occurred.",
    L"An unknown error occurred while accessing %1.",
    L"An attempt was made to write to the reading %1.",
    L"An attempt was made to access %1 past its end.",
    L"An attempt was made to read from the writing %1.",
    L"%1 has a bad format.",
    L"%1 contained an unexpected object.",
    L"%1 contains an incorrect schema.",
    L"An unknown error occurred while accessing %1.",
};

constexpr UINT kFilePromptCount = sizeof(kFilePrompts) / sizeof(kFilePrompts[0]);
constexpr UINT kArchivePromptCount = sizeof(kArchivePrompts) / sizeof(kArchivePrompts[0]);

CString LoadFrameworkText(UINT nID)
{
    std::wstring text;
    if (platform::LoadStringResource(nID, text))
        return CString(text);
    return platform::FrameworkString(nID);
}

// MFC's message of a file or archive exception: the prompt of the cause,
// filled with the file name or the text for an unnamed file.
CString CauseMessage(UINT firstPrompt, UINT promptCount, int cause, const CString& fileName)
{
    UINT id = firstPrompt + 1;  // an unknown cause reads as the generic one
    if (cause >= 0 && static_cast<UINT>(cause) < promptCount)
        id = firstPrompt + static_cast<UINT>(cause);
    CString name = fileName;
    if (name.IsEmpty())
        name = LoadFrameworkText(AFX_IDS_UNNAMED_FILE);
    CString message;
    AfxFormatString1(message, id, name);
    return message;
}

// Win32 errors MFC maps that this layer otherwise has no name for.
constexpr DWORD kErrCurrentDirectory = 16;
constexpr DWORD kErrBadUnit = 20;
constexpr DWORD kErrBadCommand = 22;
constexpr DWORD kErrBadLength = 24;
constexpr DWORD kErrNotDosDisk = 26;
constexpr DWORD kErrSectorNotFound = 27;
constexpr DWORD kErrWrongDisk = 34;
constexpr DWORD kErrSharingBufferExceeded = 36;
constexpr DWORD kErrDupName = 52;
constexpr DWORD kErrNetworkBusy = 54;
constexpr DWORD kErrDevNotExist = 55;
constexpr DWORD kErrAdapHdwErr = 57;
constexpr DWORD kErrBadNetResp = 58;
constexpr DWORD kErrUnexpNetErr = 59;
constexpr DWORD kErrBadRemAdap = 60;
constexpr DWORD kErrNoSpoolSpace = 62;
constexpr DWORD kErrNetworkAccessDenied = 65;
constexpr DWORD kErrFailI24 = 83;
constexpr DWORD kErrNoProcSlots = 89;
constexpr DWORD kErrDriveLocked = 108;
constexpr DWORD kErrInvalidTargetHandle = 114;
constexpr DWORD kErrSeekOnDevice = 132;
constexpr DWORD kErrNotLocked = 158;
constexpr DWORD kErrLockFailed = 167;
constexpr DWORD kErrNestingNotAllowed = 215;

CMemoryException& SharedMemoryException()
{
    static CMemoryException* e = new CMemoryException(FALSE);
    return *e;
}

}  // namespace

// --- CException

void CException::Delete()
{
    if (m_bAutoDelete > 0)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError != 0)
        *lpszError = L'\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    wchar_t message[512];
    UINT helpContext = 0;
    CString text;
    if (GetErrorMessage(message, 512, &helpContext))
        text = message;
    else if (nMessageID == 0 || !text.LoadString(nMessageID))
        text = L"No error message is available.";
    return AfxMessageBox(text, nType, helpContext);
}

BOOL CException::CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return TRUE;
    UINT n = static_cast<UINT>(text.GetLength());
    if (n > nMaxError - 1)
        n = nMaxError - 1;
    text.GetStdString().copy(lpszError, n);
    lpszError[n] = L'\0';
    return TRUE;
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage(L"Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage(L"An unsupported operation was attempted.", lpszError, nMaxError, pnHelpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage(L"Encountered an improper argument.", lpszError, nMaxError, pnHelpContext);
}

// --- CFileException

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage(CauseMessage(AFX_IDP_FILE_NONE, kFilePromptCount, m_cause, m_strFileName), lpszError,
                       nMaxError, pnHelpContext);
}

int CFileException::OsErrorToException(LONG lOsError)
{
    switch (static_cast<DWORD>(lOsError)) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: return accessDenied;
    case ERROR_INVALID_HANDLE: return fileNotFound;
    case ERROR_BAD_FORMAT: return invalidFile;
    case ERROR_INVALID_ACCESS: return accessDenied;
    case ERROR_INVALID_DRIVE: return badPath;
    case kErrCurrentDirectory: return removeCurrentDir;
    case ERROR_NOT_SAME_DEVICE: return badPath;
    case ERROR_NO_MORE_FILES: return fileNotFound;
    case ERROR_WRITE_PROTECT: return accessDenied;
    case kErrBadUnit: return hardIO;
    case ERROR_NOT_READY: return hardIO;
    case kErrBadCommand: return hardIO;
    case ERROR_CRC: return hardIO;
    case kErrBadLength: return badSeek;
    case ERROR_SEEK: return badSeek;
    case kErrNotDosDisk: return invalidFile;
    case kErrSectorNotFound: return badSeek;
    case ERROR_WRITE_FAULT: return accessDenied;
    case ERROR_READ_FAULT: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case kErrWrongDisk: return badPath;
    case kErrSharingBufferExceeded: return tooManyOpenFiles;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case kErrDupName: return badPath;
    case ERROR_BAD_NETPATH: return badPath;
    case kErrNetworkBusy: return accessDenied;
    case kErrDevNotExist: return badPath;
    case kErrAdapHdwErr: return hardIO;
    case kErrBadNetResp: return accessDenied;
    case kErrUnexpNetErr: return hardIO;
    case kErrBadRemAdap: return invalidFile;
    case kErrNoSpoolSpace: return directoryFull;
    case ERROR_NETNAME_DELETED: return accessDenied;
    case kErrNetworkAccessDenied: return accessDenied;
    case ERROR_BAD_NET_NAME: return badPath;
    case ERROR_FILE_EXISTS: return accessDenied;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case kErrFailI24: return accessDenied;
    case ERROR_INVALID_PARAMETER: return badPath;
    case kErrNoProcSlots: return accessDenied;
    case kErrDriveLocked: return lockViolation;
    case ERROR_BROKEN_PIPE: return accessDenied;
    case ERROR_DISK_FULL: return diskFull;
    case kErrInvalidTargetHandle: return invalidFile;
    case ERROR_INVALID_NAME: return badPath;
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case kErrSeekOnDevice: return badSeek;
    case kErrNotLocked: return lockViolation;
    case kErrLockFailed: return lockViolation;
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case kErrNestingNotAllowed: return accessDenied;
    default: return genericException;
    }
}

int CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case EPERM:
    case EACCES: return accessDenied;
    case EBADF: return invalidFile;
    case EDEADLK: return sharingViolation;
    case EMFILE: return tooManyOpenFiles;
    case ENOENT:
    case ENFILE: return fileNotFound;
    case ENOSPC: return diskFull;
    case EINVAL:
    case EIO: return hardIO;
    default: return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    AfxThrowFileException(ErrnoToException(nErrno), static_cast<LONG>(platform::Win32FromErrno(nErrno)),
                          lpszFileName);
}

// --- CArchiveException

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage(CauseMessage(AFX_IDP_ARCH_NONE, kArchivePromptCount, m_cause, m_strFileName), lpszError,
                       nMaxError, pnHelpContext);
}

// --- throwing

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowMemoryException()
{
    throw static_cast<CMemoryException*>(&SharedMemoryException());
}

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AfxThrowInvalidArgException() { throw new CInvalidArgException; }

// --- framework texts

namespace platform {

CString FrameworkString(UINT nID)
{
    if (nID == AFX_IDS_UNNAMED_FILE)
        return L"an unnamed file";
    if (nID >= AFX_IDP_FILE_NONE && nID < AFX_IDP_FILE_NONE + kFilePromptCount)
        return kFilePrompts[nID - AFX_IDP_FILE_NONE];
    if (nID >= AFX_IDP_ARCH_NONE && nID < AFX_IDP_ARCH_NONE + kArchivePromptCount)
        return kArchivePrompts[nID - AFX_IDP_ARCH_NONE];
    return CString();
}

}  // namespace platform

namespace {

void FormatStrings(CString& rString, UINT nIDS, LPCTSTR const* args, int count)
{
    const CString format = LoadFrameworkText(nIDS);
    std::wstring out;
    const std::wstring& f = format.GetStdString();
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == L'%' && i + 1 < f.size() && f[i + 1] >= L'1' && f[i + 1] <= L'9') {
            int n = f[i + 1] - L'1';
            if (n < count) {
                if (args[n] != nullptr)
                    out += args[n];
            } else {
                out += L'?';
            }
            ++i;
        } else {
            out += f[i];
        }
    }
    rString = std::move(out);
}

}  // namespace

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    LPCTSTR args[] = {lpsz1};
    FormatStrings(rString, nIDS, args, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    LPCTSTR args[] = {lpsz1, lpsz2};
    FormatStrings(rString, nIDS, args, 2);
}

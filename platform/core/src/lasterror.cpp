#include "platform/lasterror.h"

#include <cerrno>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;

struct ErrorText {
    DWORD code;
    const wchar_t* text;
};

constexpr ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, L"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, L"Incorrect function."},
    {ERROR_FILE_NOT_FOUND, L"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, L"The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, L"The system cannot open the file."},
    {ERROR_ACCESS_DENIED, L"Access is denied."},
    {ERROR_INVALID_HANDLE, L"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, L"Not enough memory resources are available to process this command."},
    {ERROR_BAD_FORMAT, L"An attempt was made to load a program with an incorrect format."},
    {ERROR_INVALID_ACCESS, L"The access code is invalid."},
    {ERROR_INVALID_DATA, L"The data is invalid."},
    {ERROR_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation."},
    {ERROR_INVALID_DRIVE, L"The system cannot find the drive specified."},
    {ERROR_NOT_SAME_DEVICE, L"The system cannot move the file to a different disk drive."},
    {ERROR_NO_MORE_FILES, L"There are no more files."},
    {ERROR_WRITE_PROTECT, L"The media is write protected."},
    {ERROR_NOT_READY, L"The device is not ready."},
    {ERROR_CRC, L"Data error (cyclic redundancy check)."},
    {ERROR_SEEK, L"The drive cannot locate a specific area or track on the disk."},
    {ERROR_WRITE_FAULT, L"The system cannot write to the specified device."},
    {ERROR_READ_FAULT, L"The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, L"A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION, L"The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION, L"The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, L"Reached the end of the file."},
    {ERROR_HANDLE_DISK_FULL, L"The disk is full."},
    {ERROR_NOT_SUPPORTED, L"The request is not supported."},
    {ERROR_BAD_NETPATH, L"The network path was not found."},
    {ERROR_NETNAME_DELETED, L"The specified network name is no longer available."},
    {ERROR_BAD_NET_NAME, L"The network name cannot be found."},
    {ERROR_FILE_EXISTS, L"The file exists."},
    {ERROR_CANNOT_MAKE, L"The directory or file cannot be created."},
    {ERROR_INVALID_PASSWORD, L"The specified network password is not correct."},
    {ERROR_INVALID_PARAMETER, L"The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, L"The pipe has been ended."},
    {ERROR_OPEN_FAILED, L"The system cannot open the device or file specified."},
    {ERROR_BUFFER_OVERFLOW, L"The file name is too long."},
    {ERROR_DISK_FULL, L"There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, L"This function is not supported on this system."},
    {ERROR_SEM_TIMEOUT, L"The semaphore timeout period has expired."},
    {ERROR_INSUFFICIENT_BUFFER, L"The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, L"The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, L"The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, L"The specified procedure could not be found."},
    {ERROR_NEGATIVE_SEEK, L"An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, L"The directory is not empty."},
    {ERROR_BAD_ARGUMENTS, L"One or more arguments are not correct."},
    {ERROR_BAD_PATHNAME, L"The specified path is invalid."},
    {ERROR_BUSY, L"The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, L"Cannot create a file when that file already exists."},
    {ERROR_ENVVAR_NOT_FOUND, L"The system could not find the environment option that was entered."},
    {ERROR_FILENAME_EXCED_RANGE, L"The filename or extension is too long."},
    {ERROR_MORE_DATA, L"More data is available."},
    {ERROR_WAIT_TIMEOUT, L"The wait operation timed out."},
    {ERROR_NO_MORE_ITEMS, L"No more data is available."},
    {ERROR_DIRECTORY, L"The directory name is invalid."},
    {ERROR_NOT_OWNER, L"Attempt to release mutex not owned by caller."},
    {ERROR_TOO_MANY_POSTS, L"Too many posts were made to a semaphore."},
    {ERROR_MR_MID_NOT_FOUND, L"The system cannot find message text for message number 0x%1 in the message file for %2."},
    {ERROR_OPERATION_ABORTED, L"The I/O operation has been aborted because of either a thread exit or an application request."},
    {ERROR_IO_INCOMPLETE, L"Overlapped I/O event is not in a signaled state."},
    {ERROR_IO_PENDING, L"Overlapped I/O operation is in progress."},
    {ERROR_NOACCESS, L"Invalid access to memory location."},
    {ERROR_CANTOPEN, L"The configuration registry key could not be opened."},
    {ERROR_CANTREAD, L"The configuration registry key could not be read."},
    {ERROR_CANTWRITE, L"The configuration registry key could not be written."},
    {ERROR_REGISTRY_CORRUPT, L"The registry is corrupted."},
    {ERROR_REGISTRY_IO_FAILED, L"An I/O operation initiated by the registry failed unrecoverably."},
    {ERROR_KEY_DELETED, L"Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_INVALID_FLAGS, L"Invalid flags."},
    {ERROR_FILE_INVALID, L"The volume for a file has been externally altered so that the opened file is no longer valid."},
    {ERROR_SERVICE_DOES_NOT_EXIST, L"The specified service does not exist as an installed service."},
    {ERROR_NO_UNICODE_TRANSLATION, L"No mapping for the Unicode character exists in the target multi-byte code page."},
    {ERROR_NOT_FOUND, L"Element not found."},
    {ERROR_CANCELLED, L"The operation was canceled by the user."},
    {ERROR_CONNECTION_REFUSED, L"The remote computer refused the network connection."},
    {ERROR_NETWORK_UNREACHABLE, L"The network location cannot be reached."},
    {ERROR_HOST_UNREACHABLE, L"The network location cannot be reached."},
    {ERROR_CONNECTION_ABORTED, L"The network connection was aborted by the local system."},
    {ERROR_RETRY, L"The operation could not be completed. A retry should be performed."},
    {ERROR_PRIVILEGE_NOT_HELD, L"A required privilege is not held by the client."},
    {ERROR_LOGON_FAILURE, L"The user name or password is incorrect."},
    {ERROR_FILE_CORRUPT, L"The file or directory is corrupted and unreadable."},
    {ERROR_DISK_CORRUPT, L"The disk structure is corrupted and unreadable."},
    {ERROR_CANT_RESOLVE_FILENAME, L"The name of the file cannot be resolved by the system."},
    {ERROR_INVALID_WINDOW_HANDLE, L"Invalid window handle."},
    {ERROR_INVALID_THREAD_ID, L"Invalid thread identifier."},
    {ERROR_TIMEOUT, L"This operation returned because the timeout period expired."},
    {ERROR_BAD_CONFIGURATION, L"The configuration data for this product is corrupt. Contact your support personnel."},
    {ERROR_NOT_ENOUGH_QUOTA, L"Not enough quota is available to process this command."},
    {ERROR_UNSUPPORTED_TYPE, L"Data of this type is not supported."},
    {ERROR_DATA_NOT_ACCEPTED, L"{Data Not Accepted} The TDI client could not handle the data received during an indication."},
    // The generic COM results of facility 0; E_OUTOFMEMORY, E_INVALIDARG,
    // E_ACCESSDENIED and E_HANDLE are Win32 numbers of facility 7 and find
    // their texts above.
    {static_cast<DWORD>(E_UNEXPECTED), L"Catastrophic failure"},
    {static_cast<DWORD>(E_NOTIMPL), L"Not implemented"},
    {static_cast<DWORD>(E_NOINTERFACE), L"No such interface supported"},
    {static_cast<DWORD>(E_POINTER), L"Invalid pointer"},
    {static_cast<DWORD>(E_ABORT), L"Operation aborted"},
    {static_cast<DWORD>(E_FAIL), L"Unspecified error"},
};
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace platform {

DWORD Win32FromErrno(int err)
{
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: return ERROR_DISK_FULL;
    case EDQUOT: return ERROR_NOT_ENOUGH_QUOTA;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBUSY: return ERROR_BUSY;
    case EAGAIN: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ESPIPE: return ERROR_SEEK;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case EIO: return ERROR_GEN_FAILURE;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ECONNREFUSED: return ERROR_CONNECTION_REFUSED;
    case ECONNABORTED: return ERROR_CONNECTION_ABORTED;
    case ECONNRESET: return ERROR_NETNAME_DELETED;
    case ENETUNREACH: return ERROR_NETWORK_UNREACHABLE;
    case EHOSTUNREACH: return ERROR_HOST_UNREACHABLE;
    case ECANCELED: return ERROR_OPERATION_ABORTED;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EILSEQ: return ERROR_NO_UNICODE_TRANSLATION;
    default: return ERROR_GEN_FAILURE;
    }
}

DWORD SetLastErrorFromErrno(int err)
{
    DWORD code = Win32FromErrno(err);
    ::SetLastError(code);
    return code;
}

std::wstring Win32ErrorText(DWORD code)
{
    DWORD facility = (code >> 16) & 0x1FFF;
    if ((code & 0x80000000u) && facility == FACILITY_WIN32)
        code &= 0xFFFF;
    for (const auto& e : kErrorTexts)
        if (e.code == code)
            return e.text;
    return {};
}

}  // namespace platform

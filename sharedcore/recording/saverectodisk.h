#pragma once
// CSaveRecToDisk: one transfer of recorded files that the server streams as
// one joined byte stream in chunks. Init takes the descriptors (name, size,
// last-write time of each file, in stream order) and opens a temporary file;
// AddChunk appends; EndTransfer splits the stream into the files in a
// destination folder, converts VOX files to 8 kHz 16-bit WAV and stamps each
// file with its time. A transfer dropped before EndTransfer leaves no
// temporary file.
//
// Descriptors come from the server and are checked: a name must be a single
// file name (no folder part, no "..", no drive or stream colon) and a size
// must not be negative; a list with any such entry is refused whole.
// Counts are 64-bit; the split never reads past what arrived.
#include <memory>

#include "baselib/buffers/fileaccess.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

struct CTransferFileDesc {
    CString m_strName;
    LONGLONG m_nSize = -1;
    FILETIME m_lastWrite{};
};

// What a progress window shows of a transfer's end (the status window of
// the file storage dialogs implements it).
class CSaveRecProgress
{
public:
    virtual ~CSaveRecProgress() = default;
    virtual void SetStatus(const CString& text) = 0;
    virtual void SetProgressRange(int low, int high) = 0;
    virtual void SetProgressStep(int step) = 0;
    virtual int ProgressStepIt() = 0;
};

class CSaveRecToDisk : public virtual CReferenceCount
{
public:
    CSaveRecToDisk(const CStringArray& requested, DWORD transferId, const CString& destination);
    ~CSaveRecToDisk() override;
    CSaveRecToDisk(const CSaveRecToDisk&) = delete;
    CSaveRecToDisk& operator=(const CSaveRecToDisk&) = delete;

    // The descriptor list: name, size, last-write time (FILETIME as one
    // signed 64-bit number) per file, joined by separator 1.
    BOOL Init(const CString& descriptors, DWORD totalSize);
    BOOL AddChunk(const BYTE* data, int length);
    BOOL EndTransfer(const CString& destination, CStringArray& saved, CSaveRecProgress* progress);

    CString GetDestinationPath() const { return m_strDestination; }
    BOOL IsTheSame(DWORD transferId) const { return transferId == m_dwTransferId ? TRUE : FALSE; }
    ULONGLONG GetCurrentTransferred() const { return m_received; }
    const CArray<CTransferFileDesc, const CTransferFileDesc&>& GetDescriptors() const { return m_files; }

    // A name the server may give a file: one plain file name.
    static bool IsSingleFileName(const CString& name);

private:
    void Log(const wchar_t* source, const CString& path, const CString& error) const;
    void DeletePieces(const CStringArray& pieces) const;

    CStringArray m_requested;
    CArray<CTransferFileDesc, const CTransferFileDesc&> m_files;
    DWORD m_dwTransferId;
    CFileAccess m_file;
    ULONGLONG m_received = 0;
    CString m_strDestination;
};

#pragma once
// The file pair of one day of a binary application log: a data file
// (".qorlog") of length-prefixed records, one per log line, and an index file
// (".qorndx") with the 8-byte offset of every record, so that a reader jumps
// to line n without scanning.
//
// Data file: a 12-byte header (DWORD 0x4D4C0000, WORD version 4, WORD code
// page 65001, INT32 offset of local time from UTC in seconds when the file was
// made), then the records, all numbers little-endian:
//   WORD  record length (these two bytes included)
//   INT64 time of the line, seconds since 1970-01-01 UTC
//   DWORD tick count, DWORD thread id
//   WORD + UTF-8 writer name, WORD + UTF-8 source, WORD + UTF-8 function
//        (each at most 256 bytes)
//   DWORD level
//   WORD + UTF-8 message (at most 5120 bytes)
// Index file: no header; entry k (8 bytes) at byte 8k is the offset of
// record k. The first record of a new file starts at offset 12.
//
// The two files are kept consistent: a record counts only once both its bytes
// and its index entry are on disk; when either write fails the record is taken
// back from both files and the failure is kept for GetWriteError. Reopening an
// existing pair completes an index that a crash left behind the data and drops
// a torn last record.
//
// Writing happens on the logging thread or on a writer thread of the file's
// own (CLogFileAsync); the files are shared for reading only, so a second
// writer (another process) cannot open them. A line written on the logging
// thread is in both files (the system's cache) when the call returns. The
// writer thread gathers the lines of each batch it takes from its queue and
// writes them with one write of each file when the batch ends (or every
// kPendingBytes, or before a flush): a line waits in memory no longer than it
// would have waited in the queue.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logfileasync.h"
#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// One record of the data file, built whole in a buffer of its own.
class CLogLineWrite
{
public:
    static constexpr DWORD kBufferSize = 6144;
    static constexpr DWORD kMaxNameBytes = 256;      // writer, source, function
    static constexpr DWORD kMaxMessageBytes = 5120;  // message
    static constexpr DWORD kFixedBytes = 30;         // a record of four empty strings

    explicit CLogLineWrite(const CBasicLogLine& line);
    CLogLineWrite(const CLogLineWrite&) = delete;
    CLogLineWrite& operator=(const CLogLineWrite&) = delete;

    const BYTE* GetLogLineBuffer() const { return m_buffer; }
    DWORD GetLogLineSize() const { return m_size; }

private:
    BYTE m_buffer[kBufferSize];
    DWORD m_size = 0;
};

class CLogBinFileAsync : public CLogFileAsync<CBasicLogLine>
{
public:
    static constexpr DWORD kMagic = 0x4D4C0000;
    static constexpr WORD kVersion = 4;
    static constexpr WORD kCodePage = 65001;
    static constexpr DWORD kHeaderSize = 12;
    // The most record bytes a batch holds back before it writes them.
    static constexpr std::size_t kPendingBytes = 256 * 1024;

    CLogBinFileAsync();
    // Closes the pair, which stops the writer thread first.
    ~CLogBinFileAsync() override;

    CQorError CloseLogFile() override;
    // Opens (creating when missing, owner-only) the data file at path and its
    // index beside it; with async set a writer thread named after the file
    // starts. A non-empty data file that does not start with the header is
    // refused with ERROR_BAD_FORMAT and left untouched.
    CQorError OpenLogFile(CString const& path, bool async, bool compress) override;
    BOOL IsLogFileOpen() override;
    // Both files to disk; the data file's failure first.
    CQorError FlushLogFile() override;
    // Appends one record (a closed pair drops it); flags nonzero: flush when
    // a second has passed since the last flush.
    void WriteLogLine(CBasicLogLine const& line, DWORD flags) override;

    // The same operations under the names the daily log uses.
    CQorError Open(CString const& path, bool async, bool compress) { return OpenLogFile(path, async, compress); }
    CQorError Close() { return CloseLogFile(); }
    BOOL IsOpen() { return IsLogFileOpen(); }
    CQorError Flush() { return FlushLogFile(); }
    void WriteLine(CBasicLogLine const& line, int forceFlush) { WriteLogLine(line, forceFlush ? 1u : 0u); }
    // To the writer thread when one runs, else written on the calling thread.
    void Write(CBasicLogLine& line, int forceFlush) { QueueOrWrite(std::move(line), forceFlush ? 1u : 0u); }
    CQorError MakeAsync(CString const& path) { return StartWriterThread(path); }
    void MakeSync(DWORD timeoutMs) { StopWriterThread(timeoutMs); }

    // The open data file and index ("" when closed).
    CString GetLogPath();
    CString GetIndexPath();
    // Where the next record starts, and how many records the index holds.
    std::uint64_t GetOffset();
    std::uint64_t GetRecordCount();
    // The first write failure since the last call (success when none), and
    // the number of lines lost to write failures since the pair was opened.
    CQorError GetWriteError();
    DWORD GetLostLineCount();

    // The index path of a data file: its extension replaced by ".qorndx".
    static CString IndexPathOf(CString const& dataPath);

protected:
    // Writes all of `size` bytes at `position` of the data or the index
    // file; the number written (less on failure, errno set).
    virtual std::size_t WriteAt(int fd, const BYTE* data, std::size_t size, std::uint64_t position, bool index);

    void BeginLineBatch() override;
    void EndLineBatch() override;

private:
    // Writes the gathered records, then their index entries; when either
    // write fails both files go back to where they were and every gathered
    // line counts as lost. Under the file lock.
    void WritePending();
    void CloseHandles();
    // Checks the header of an existing data file and brings the index up to
    // the data: missing entries are added, entries beyond the data dropped, a
    // torn last record cut off. Under the file lock.
    DWORD ReconcileExisting(std::uint64_t dataSize);
    void NoteWriteFailure(DWORD error, DWORD lines);

    int m_log = -1;
    int m_ndx = -1;
    std::uint64_t m_offset = 0;
    std::uint64_t m_ndxSize = 0;
    CString m_logPath;
    CString m_ndxPath;
    CQorError m_writeError;
    DWORD m_lostLines = 0;
    std::atomic<bool> m_open{false};
    // The writer thread's batch: records and index entries not written yet.
    // m_offset and m_ndxSize stay the ends of what is in the files.
    bool m_batching = false;
    std::vector<BYTE> m_pendingData;
    std::vector<BYTE> m_pendingIndex;
    DWORD m_pendingLines = 0;
};

using CLogBinFileAsyncPtr = boost::intrusive_ptr<CLogBinFileAsync>;

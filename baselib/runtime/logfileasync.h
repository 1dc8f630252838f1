#pragma once
// The writing side of a text log: the open file, the text form of a line, and
// an optional writer thread that takes the writing off the logging threads.
//
// CLogFileAsync<T> holds what does not depend on the file format: the locks,
// the flush policy, the writer thread and the hand-over of lines.
// CLogTextFileAsync adds the UTF-8 text file and the text form of a line.
//
// Hand-over: lines for the writer thread wait in a queue of the writer's own;
// a line that finds the writer thread idle posts one
// CMD_LOG_TEXT_FILE_ASYNC_WRITE command, and the writer thread then writes
// batches until the queue is empty. A line costs the logging thread a move into
// the queue, and a post (a wake-up of the writer thread) only now and then.
// Stopping the writer thread never loses a line: whatever it did not take is
// written by the stopping thread, in order, before the file is closed.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/stdiofileutf.h"
#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qormessageids.h"
#include "platform/sync.h"

class CCommandProcessor;

// One line waiting for the writer thread, with its flags (nonzero: flush after
// writing, the force-flush setting of the sink when the line was logged).
template <class T>
class CLogFileAsyncData
{
public:
    CLogFileAsyncData(T&& line, DWORD flags) : m_line(std::move(line)), m_flags(flags) {}

    T m_line;
    DWORD m_flags;
};

template <class T>
class CLogFileAsync : public CCommandTarget
{
public:
    // Lines that may wait for the writer thread; a logging thread that finds
    // the queue this full writes the queue itself, which holds back the
    // loggers instead of growing without bound.
    static constexpr std::size_t kMaxQueuedLines = 65536;

    CLogFileAsync();
    ~CLogFileAsync() override;

    virtual CQorError CloseLogFile() = 0;
    virtual CQorError OpenLogFile(CString const& path, bool async, bool compress) = 0;
    virtual BOOL IsLogFileOpen() = 0;
    virtual CQorError FlushLogFile() = 0;
    virtual void WriteLogLine(T const& line, DWORD flags) = 0;

    // To the writer thread when there is one, else written on the calling thread.
    void QueueOrWrite(T&& line, DWORD flags);
    // Flushes now / when at least a second has passed since the last flush.
    CQorError FlushNow();
    CQorError FlushIfDue();
    // A writer thread named after the file name of path; success when one runs.
    CQorError StartWriterThread(CString const& path);
    // Later lines are written on the caller's thread; the lines already handed
    // over are all written before this returns. The result is the stop of the
    // thread: 0x800705B4 when it did not end within timeoutMs (it is never
    // killed, and writes nothing more once this has returned).
    CQorError StopWriterThread(DWORD timeoutMs);
    bool HasWriterThread();

protected:
    // The writer thread's handler of CMD_LOG_TEXT_FILE_ASYNC_WRITE.
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    // Around each batch of queued lines, under the file lock: a format may
    // gather the batch's lines and write them together when it ends. Lines
    // in a batch have left the queue, so a crash loses no more of them than
    // it would have lost while they waited there.
    virtual void BeginLineBatch() {}
    virtual void EndLineBatch() {}

    // Guards the file and the last flush tick. Recursive.
    CCriticalSection m_fileLock;
    DWORD m_lastFlushTick = 0;

private:
    // Writes queued lines until the queue is empty; takes the file lock before
    // it takes a batch, so that whoever takes a batch also writes it before
    // the file can close. The writer thread ends its turn with it (the next
    // line posts a new command); other callers leave that state alone.
    void WriteQueued(bool writerThreadTurn);

    // Guards the writer processor. Taken before the file lock.
    CCriticalSection m_modeLock;
    boost::intrusive_ptr<CCommandProcessor> m_writer;

    // The queue of lines for the writer thread (innermost lock).
    CCriticalSection m_queueLock;
    std::vector<CLogFileAsyncData<T>> m_queue;
    std::vector<CLogFileAsyncData<T>> m_spare;  // keeps its capacity between batches
    // A command is posted and the writer thread has not finished its turn:
    // lines queued meanwhile are taken in that turn, without another post.
    bool m_scheduled = false;
};

extern template class CLogFileAsync<CBasicLogLine>;

// The UTF-8 text log file and the text form of a line:
// "%s\t%u\t%u\t%s\t%u\t%s\t%s\n" from the time ("%H:%M:%S", local), tick,
// level, writer, thread id, function and message, at most 8191 characters
// (UTF-16 units): a longer text is cut to 8190 and a line feed. On disk every
// line ends with carriage return and line feed.
class CLogTextFileAsync : public CLogFileAsync<CBasicLogLine>
{
public:
    CLogTextFileAsync();
    // Closes the file, which stops the writer thread first.
    ~CLogTextFileAsync() override;

    CQorError CloseLogFile() override;
    // Creates missing folders owner-only, opens the file for appending with
    // writing denied to others (a second process is refused with
    // ERROR_SHARING_VIOLATION), never through a symbolic link, and new files
    // owner-only. With async set a writer thread is started.
    CQorError OpenLogFile(CString const& path, bool async, bool compress) override;
    BOOL IsLogFileOpen() override;
    CQorError FlushLogFile() override;
    // A line logged with the force-flush setting reaches the system before
    // the call returns (at the end of the writer thread's batch when
    // asynchronous), so a killed process loses none of them. A line that
    // cannot be written (a full disk) is counted, and what the file took of
    // the lines not yet on disk is cut off again, so no torn line stays; once
    // lines can be written again, a line first says how many were lost.
    void WriteLogLine(CBasicLogLine const& line, DWORD flags) override;
    // Lines lost since the file was opened.
    DWORD GetLostLineCount();

protected:
    void BeginLineBatch() override;
    void EndLineBatch() override;

private:
    // The text of the line into m_text, as it goes to the file before the
    // line feed becomes carriage return and line feed. Under the file lock.
    void FormatLine(CBasicLogLine const& line);
    // Formats and writes one line; false when it could not be written.
    bool PutLine(CBasicLogLine const& line);
    // The file took every line written so far.
    void MarkWritten();
    // The lines not yet on disk are lost: the file goes back to its size
    // after the last line that was.
    void DropUnwritten(DWORD alsoLost);

    CStdioFileUTF_MSVCRT m_file;
    // Whether m_file is open; changed under the file lock, read without it so
    // that a logging thread never waits for a batch being written.
    std::atomic<bool> m_isOpen{false};
    std::wstring m_text;  // the line being written, reused under the file lock
    // The last "%H:%M:%S" made, for the second it was made for.
    std::int64_t m_timeOfText = -1;
    wchar_t m_timeText[16] = {};
    // The file's size after the last line that reached the system (-1: not
    // known yet), the lines written since, and the lines lost and not yet
    // reported in the file. Under the file lock.
    long long m_writtenSize = -1;
    DWORD m_unwrittenLines = 0;
    DWORD m_lostLines = 0;
    DWORD m_lostTotal = 0;
    // The count a note among the lines not yet on disk tells (0: none).
    DWORD m_unwrittenNote = 0;
    bool m_inBatch = false;
    bool m_flushAtBatchEnd = false;
};

using CLogTextFileAsyncPtr = boost::intrusive_ptr<CLogTextFileAsync>;

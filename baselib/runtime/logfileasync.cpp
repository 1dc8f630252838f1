#include "baselib/runtime/logfileasync.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <new>

#include "baselib/runtime/commandprocessor.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace {

// The longest text of one line, its line feed included, in UTF-16 units.
constexpr std::size_t kMaxLineUnits = 8191;

// Creates the missing folders of the file path, readable by their owner only
// (log lines may carry personal data); existing folders are left as they are.
DWORD EnsureFolderOfFile(const std::wstring& filePath)
{
    const std::string path = platform::WideToUtf8(filePath);
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return ERROR_SUCCESS;
    const std::string folder = path.substr(0, slash);
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        const std::string part = folder.substr(0, pos);
        if (part.empty())
            continue;
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return platform::Win32FromErrno(errno);
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return platform::Win32FromErrno(errno);
    if (!S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    return ERROR_SUCCESS;
}

// The error of a caught framework exception, which is then freed.
CQorError ErrorOf(CException* e)
{
    LONG code = static_cast<LONG>(ERROR_GEN_FAILURE);
    if (auto* fe = dynamic_cast<CFileException*>(e))
        code = fe->m_lOsError > 0 ? fe->m_lOsError : static_cast<LONG>(ERROR_GEN_FAILURE);
    else if (dynamic_cast<CMemoryException*>(e))
        code = static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY);
    e->Delete();
    return CQorError(code);
}

void AppendNumber(std::wstring& text, DWORD value)
{
    wchar_t digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        text.push_back(digits[--n]);
}

// As "%s" takes it: up to the first NUL.
void AppendText(std::wstring& text, CString const& value)
{
    text.append(value.GetString());
}

}  // namespace

// ---------------------------------------------------------------- CLogFileAsync

template <class T>
CLogFileAsync<T>::CLogFileAsync() = default;

template <class T>
CLogFileAsync<T>::~CLogFileAsync() = default;

template <class T>
void CLogFileAsync<T>::QueueOrWrite(T&& line, DWORD flags)
{
    {
        CSingleLock mode(&m_modeLock, TRUE);
        if (m_writer) {
            bool post = false;
            bool full = false;
            {
                CSingleLock queue(&m_queueLock, TRUE);
                full = m_queue.size() >= kMaxQueuedLines;
                if (!full) {
                    m_queue.emplace_back(std::move(line), flags);
                    post = !m_scheduled;
                    m_scheduled = true;
                }
            }
            if (full) {
                // The writer thread falls behind: write its queue here first,
                // then this line, so that the order stays.
                WriteQueued(false);
                mode.Unlock();
                WriteLogLine(line, flags);
                return;
            }
            if (!post || PostCommand(CMD_LOG_TEXT_FILE_ASYNC_WRITE, nullptr))
                return;
            // The writer thread refuses (it is stopping): write the queue here.
            {
                CSingleLock queue(&m_queueLock, TRUE);
                m_scheduled = false;
            }
            WriteQueued(false);
            return;
        }
    }
    WriteLogLine(line, flags);
}

template <class T>
void CLogFileAsync<T>::WriteQueued(bool writerThreadTurn)
{
    std::vector<CLogFileAsyncData<T>> batch;
    for (;;) {
        CSingleLock file(&m_fileLock, TRUE);
        {
            CSingleLock queue(&m_queueLock, TRUE);
            if (m_queue.empty()) {
                if (writerThreadTurn)
                    m_scheduled = false;
                return;
            }
            batch.swap(m_spare);
            batch.swap(m_queue);
        }
        BeginLineBatch();
        for (CLogFileAsyncData<T>& data : batch)
            WriteLogLine(data.m_line, data.m_flags);
        EndLineBatch();
        batch.clear();
        CSingleLock queue(&m_queueLock, TRUE);
        if (m_spare.capacity() < batch.capacity())
            m_spare.swap(batch);
    }
}

template <class T>
BOOL CLogFileAsync<T>::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (!command || command->GetCommandID() != CMD_LOG_TEXT_FILE_ASYNC_WRITE)
        return FALSE;
    WriteQueued(true);
    return TRUE;
}

template <class T>
CQorError CLogFileAsync<T>::FlushNow()
{
    CSingleLock file(&m_fileLock, TRUE);
    m_lastFlushTick = ::GetTickCount();
    return FlushLogFile();
}

template <class T>
CQorError CLogFileAsync<T>::FlushIfDue()
{
    CSingleLock file(&m_fileLock, TRUE);
    if (::GetTickCount() - m_lastFlushTick >= 1000)
        return FlushNow();
    return CQorErrorOKClass();
}

template <class T>
CQorError CLogFileAsync<T>::StartWriterThread(CString const& path)
{
    CSingleLock mode(&m_modeLock, TRUE);
    if (m_writer)
        return CQorErrorOKClass();
    // The thread is named like the log file.
    CString name = path;
    const int slash = name.ReverseFind(L'/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    boost::intrusive_ptr<CCommandProcessor> writer(new (std::nothrow) CCommandProcessor(TRUE, name, INFINITE, FALSE));
    if (!writer)
        return CQorError(E_OUTOFMEMORY);
    CQorError result = writer->StartProcessor(1000);
    if (result.IsFailed())
        return result;
    m_writer = writer;
    SetCommandProcessor(writer);
    return CQorErrorOKClass();
}

template <class T>
CQorError CLogFileAsync<T>::StopWriterThread(DWORD timeoutMs)
{
    CSingleLock mode(&m_modeLock, TRUE);
    // From here on lines are written on the caller's thread.
    SetCommandProcessor(nullptr);
    CQorError result = CQorErrorOKClass();
    if (m_writer) {
        result = m_writer->StopProcessor(timeoutMs);
        m_writer.reset();
    }
    // What the thread did not take, because it was slow or ended before its
    // last command ran, is written here; a batch it took is written under the
    // file lock, which this waits for.
    WriteQueued(false);
    {
        CSingleLock queue(&m_queueLock, TRUE);
        m_scheduled = false;
    }
    return result;
}

template <class T>
bool CLogFileAsync<T>::HasWriterThread()
{
    CSingleLock mode(&m_modeLock, TRUE);
    return m_writer != nullptr;
}

template class CLogFileAsync<CBasicLogLine>;

// ---------------------------------------------------------------- CLogTextFileAsync

CLogTextFileAsync::CLogTextFileAsync() = default;

CLogTextFileAsync::~CLogTextFileAsync()
{
    CloseLogFile();
}

CQorError CLogTextFileAsync::CloseLogFile()
{
    StopWriterThread(1000);
    CSingleLock file(&m_fileLock, TRUE);
    if (!m_file.IsOpen())
        return CQorErrorOKClass();
    m_isOpen = false;
    try {
        m_file.Close();
    } catch (CException* e) {
        return ErrorOf(e);
    }
    return CQorErrorOKClass();
}

CQorError CLogTextFileAsync::OpenLogFile(CString const& path, bool async, bool /*compress*/)
{
    CloseLogFile();

    if (const DWORD error = EnsureFolderOfFile(path.GetStdString()); error != ERROR_SUCCESS)
        return CQorError(error);

    {
        CSingleLock file(&m_fileLock, TRUE);
        CFileException error;
        const UINT flags = CStdioFileUTF_MSVCRT::modeReadWrite | CStdioFileUTF_MSVCRT::modeCreate |
                           CStdioFileUTF_MSVCRT::modeNoTruncate | CStdioFileUTF_MSVCRT::shareDenyWrite |
                           CStdioFileUTF_MSVCRT::osSequentialScan | CStdioFileUTF_MSVCRT::modeCcsUtf8 |
                           CStdioFileUTF_MSVCRT::osNoFollow | CStdioFileUTF_MSVCRT::osOwnerOnly;
        if (!m_file.Open(path, flags, &error))
            return CQorError(error.m_lOsError > 0 ? error.m_lOsError : static_cast<LONG>(ERROR_OPEN_FAILED));
        try {
            m_file.SeekToEnd();
            // Compressing files is a file-system setting here; nothing to ask for.
        } catch (CException* e) {
            m_file.Abort();
            m_isOpen = false;
            return ErrorOf(e);
        }
        m_timeOfText = -1;
        m_writtenSize = -1;
        m_unwrittenLines = 0;
        m_unwrittenNote = 0;
        m_isOpen = true;
    }
    if (async)
        return StartWriterThread(path);
    return CQorErrorOKClass();
}

BOOL CLogTextFileAsync::IsLogFileOpen()
{
    return m_isOpen.load() ? TRUE : FALSE;
}

CQorError CLogTextFileAsync::FlushLogFile()
{
    CSingleLock file(&m_fileLock, TRUE);
    if (!m_file.IsOpen())
        return CQorErrorOKClass();
    try {
        m_file.Flush();
    } catch (CException* e) {
        const CQorError error = ErrorOf(e);
        DropUnwritten(0);
        return error;
    }
    MarkWritten();
    return CQorErrorOKClass();
}

void CLogTextFileAsync::MarkWritten()
{
    m_unwrittenLines = 0;
    m_unwrittenNote = 0;
    const off_t end = ::lseek(m_file.GetDescriptor(), 0, SEEK_END);
    if (end >= 0)
        m_writtenSize = end;
}

void CLogTextFileAsync::DropUnwritten(DWORD alsoLost)
{
    // A note among the lines lost is no line of its own; its count is
    // still to be told.
    const DWORD lines = m_unwrittenLines + alsoLost - (m_unwrittenNote > 0 ? 1 : 0);
    m_lostLines += lines + m_unwrittenNote;
    m_lostTotal += lines;
    m_unwrittenLines = 0;
    m_unwrittenNote = 0;
    // The buffer of a failed write is gone already; a line the file took in
    // part must not stay.
    if (m_writtenSize >= 0 && ::ftruncate(m_file.GetDescriptor(), static_cast<off_t>(m_writtenSize)) == 0)
        ::lseek(m_file.GetDescriptor(), 0, SEEK_END);
}

DWORD CLogTextFileAsync::GetLostLineCount()
{
    CSingleLock file(&m_fileLock, TRUE);
    return m_lostTotal;
}

void CLogTextFileAsync::BeginLineBatch()
{
    m_inBatch = true;
    m_flushAtBatchEnd = false;
}

void CLogTextFileAsync::EndLineBatch()
{
    m_inBatch = false;
    if (m_flushAtBatchEnd)
        FlushNow();
    m_flushAtBatchEnd = false;
}

void CLogTextFileAsync::FormatLine(CBasicLogLine const& line)
{
    const std::int64_t when = line.GetTime().GetTime();
    if (when != m_timeOfText) {
        const std::time_t t = static_cast<std::time_t>(when);
        struct tm local {};
        if (::localtime_r(&t, &local))
            std::swprintf(m_timeText, 16, L"%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        else
            m_timeText[0] = L'\0';
        m_timeOfText = when;
    }

    m_text.clear();
    m_text.append(m_timeText);
    m_text.push_back(L'\t');
    AppendNumber(m_text, line.GetTick());
    m_text.push_back(L'\t');
    AppendNumber(m_text, line.GetLogLevel());
    m_text.push_back(L'\t');
    AppendText(m_text, line.GetLogWriter());
    m_text.push_back(L'\t');
    AppendNumber(m_text, line.GetThreadID());
    m_text.push_back(L'\t');
    AppendText(m_text, line.GetSourceFunction());
    m_text.push_back(L'\t');
    AppendText(m_text, line.GetFormattedMessage());
    m_text.push_back(L'\n');

    // Lengths are UTF-16 units, as in the original's buffer; a character can
    // take two, so only texts longer than half the limit need counting.
    if (m_text.size() * 2 <= kMaxLineUnits)
        return;
    std::size_t units = 0;
    std::size_t cut = 0;
    for (; cut < m_text.size(); ++cut) {
        const std::size_t width = static_cast<std::uint32_t>(m_text[cut]) > 0xFFFF ? 2 : 1;
        if (units + width > kMaxLineUnits - 1)
            break;
        units += width;
    }
    if (cut + 1 < m_text.size() || units + 1 > kMaxLineUnits) {
        // Too long: the first 8190 units, then a line feed. A character that
        // would straddle the cut is left out whole.
        m_text.resize(cut);
        m_text.push_back(L'\n');
    }
}

bool CLogTextFileAsync::PutLine(CBasicLogLine const& line)
{
    try {
        FormatLine(line);
        m_file.WriteString(m_text.data(), m_text.size());
        ++m_unwrittenLines;
        return true;
    } catch (CException* e) {
        // A line that cannot be written is lost; the log goes on.
        e->Delete();
        DropUnwritten(1);
    } catch (const std::bad_alloc&) {
        ++m_lostLines;
        ++m_lostTotal;
    }
    return false;
}

void CLogTextFileAsync::WriteLogLine(CBasicLogLine const& line, DWORD flags)
{
    CSingleLock file(&m_fileLock, TRUE);
    if (!m_file.IsOpen())
        return;
    if (m_writtenSize < 0 && m_unwrittenLines == 0)
        MarkWritten();
    if (m_lostLines > 0) {
        CString text;
        text.Format(L"%u log lines were lost: they could not be written (disk full?)", static_cast<unsigned>(m_lostLines));
        // Told once the note reaches the file; a note lost gives its count back.
        m_unwrittenNote = m_lostLines;
        m_lostLines = 0;
        PutLine(CBasicLogLine(CString(L"LogFile"), CString(), CString(L"CLogTextFileAsync::WriteLogLine"),
                              LOG_LEVEL_ERROR, text));
    }
    if (!PutLine(line) || !flags)
        return;
    if (m_inBatch)
        m_flushAtBatchEnd = true;
    else
        FlushNow();
}

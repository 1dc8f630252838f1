#include "baselib/runtime/logwriter.h"

CLogWriter::CLogWriter(BOOL autoFlush) : m_bAutoFlush(autoFlush) {}

CLogWriter::CLogWriter(const CLogWriter& other)
    : m_pLog(other.Sink()), m_strWriterName(other.m_strWriterName), m_bAutoFlush(other.m_bAutoFlush)
{
}

CLogWriter& CLogWriter::operator=(const CLogWriter& other)
{
    if (this == &other)
        return *this;
    SetWriterLog(other.Sink().get());
    m_strWriterName = other.m_strWriterName;
    m_bAutoFlush = other.m_bAutoFlush;
    return *this;
}

CLogWriter::~CLogWriter() = default;

void CLogWriter::SetWriterLog(CLOGGER* sink)
{
    boost::intrusive_ptr<CLOGGER> incoming(sink);
    {
        std::lock_guard lock(m_sinkMutex);
        m_pLog.swap(incoming);
    }
    // The old sink's reference is dropped outside the lock: its last
    // release may flush and close files.
}

CLOGGER* CLogWriter::GetWriterLog() const
{
    return Sink().get();
}

boost::intrusive_ptr<CLOGGER> CLogWriter::Sink() const
{
    std::lock_guard lock(m_sinkMutex);
    return m_pLog;
}

CString const& CLogWriter::GetLogWriterName() const
{
    return m_strWriterName;
}

void CLogWriter::SetLogWriterName(CString const& name)
{
    m_strWriterName = name;
}

void CLogWriter::LogQorError(CString const& source, CString const& function, DWORD level, CString const& text,
                             CQorError const& error) const
{
    if (!Sink())
        return;
    CString message;
    message.Format(L" %s QorError: (%s)", text.GetString(), error.GetDisplayName().GetString());
    LogDirectImpl(source, function, level, message);
}

void CLogWriter::LogQorError(CString const& source, CString const& function, DWORD level, CString const& text,
                             DWORD code) const
{
    LogQorError(source, function, level, text, static_cast<LONG>(code));
}

void CLogWriter::LogQorError(CString const& source, CString const& function, DWORD level, CString const& text,
                             LONG code) const
{
    if (!Sink())
        return;
    // The same fold as every CQorError made from a number; no description.
    LogQorError(source, function, level, text, CQorError(CQorError::FoldWin32(code)));
}

void CLogWriter::LogDirectImpl(CString const& function, DWORD level, CString const& message) const
{
    LogDirectImpl(CString(), function, level, message);
}

void CLogWriter::LogDirectImpl(CString const& source, CString const& function, DWORD level,
                               CString const& message) const
{
    // Another thread may replace the sink while this line is written (a
    // manager dropping its log while its thread still reports a close).
    boost::intrusive_ptr<CLOGGER> sink = Sink();
    if (!sink)
        return;
    sink->LogDirect(m_strWriterName, source, function, level, message);
    if (m_bAutoFlush)
        sink->Flush();
}

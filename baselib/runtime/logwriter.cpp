#include "baselib/runtime/logwriter.h"

CLogWriter::CLogWriter(BOOL autoFlush) : m_bAutoFlush(autoFlush) {}

CLogWriter::CLogWriter(const CLogWriter& other)
    : m_pLog(other.m_pLog), m_strWriterName(other.m_strWriterName), m_bAutoFlush(other.m_bAutoFlush)
{
}

CLogWriter& CLogWriter::operator=(const CLogWriter& other)
{
    m_pLog = other.m_pLog;
    m_strWriterName = other.m_strWriterName;
    m_bAutoFlush = other.m_bAutoFlush;
    return *this;
}

CLogWriter::~CLogWriter() = default;

void CLogWriter::SetWriterLog(CLOGGER* sink)
{
    // intrusive_ptr takes the new reference before it drops the old one.
    m_pLog = sink;
}

CLOGGER* CLogWriter::GetWriterLog() const
{
    return m_pLog.get();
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
    if (!m_pLog)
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
    if (!m_pLog)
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
    // No reference is taken per call: the sink is only replaced during setup,
    // and a shared count would be contended by every logging thread.
    CLOGGER* sink = m_pLog.get();
    if (sink == nullptr)
        return;
    sink->LogDirect(m_strWriterName, source, function, level, message);
    if (m_bAutoFlush)
        sink->Flush();
}

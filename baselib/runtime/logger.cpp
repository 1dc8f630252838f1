#include "baselib/runtime/logger.h"

CLOGGER::~CLOGGER() = default;

void CLOGGER::LogDirect(CBasicLogLine&& line)
{
    if (!IsLevelEnabled(line.GetLogLevel()))
        return;
    LogInternal(std::move(line));
}

void CLOGGER::LogDirect(CString const& writer, CString const& function, DWORD level, CString const& message)
{
    if (!IsLevelEnabled(level))
        return;
    LogInternal(CBasicLogLine(writer, CString(), function, level, message));
}

void CLOGGER::LogDirect(CString const& writer, CString const& source, CString const& function, DWORD level,
                        CString const& message)
{
    if (!IsLevelEnabled(level))
        return;
    LogInternal(CBasicLogLine(writer, source, function, level, message));
}

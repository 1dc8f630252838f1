#pragma once
// One log line, the level bits with their display names and colours, and the
// process-wide level table.
#include <vector>

#include "baselib/runtime/qortime.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// Level bits. A line normally carries one of them, optionally with
// LOG_LEVEL_PII added when its text may carry personal data.
inline constexpr DWORD LOG_LEVEL_INFO = 0x1;
inline constexpr DWORD LOG_LEVEL_WARNING = 0x2;
inline constexpr DWORD LOG_LEVEL_ERROR = 0x4;
inline constexpr DWORD LOG_LEVEL_DEBUG = 0x8;
inline constexpr DWORD LOG_LEVEL_DIALOGIC_EVENT = 0x10;
inline constexpr DWORD LOG_LEVEL_DIALOGIC_FUNCTION = 0x20;
inline constexpr DWORD LOG_LEVEL_DIALOGIC_ERROR = 0x40;
inline constexpr DWORD LOG_LEVEL_DIALOGIC_WARNING = 0x80;
inline constexpr DWORD LOG_LEVEL_DISTRIBUTION = 0x1000;
inline constexpr DWORD LOG_LEVEL_LCR = 0x2000;
inline constexpr DWORD LOG_LEVEL_OBJECT_COUNTS = 0x4000;
inline constexpr DWORD LOG_LEVEL_FUNCTION_CALL = 0x8000;
inline constexpr DWORD LOG_LEVEL_PII = 0x10000;
inline constexpr DWORD LOG_LEVEL_ALL = 0xFFFFFFFFu;

// One finished log line. A plain value: copies and moves copy every field.
class CBasicLogLine
{
public:
    // Time, tick count and thread id are taken on the calling thread.
    CBasicLogLine(CString const& writer, CString const& source, CString const& function, DWORD level,
                  CString const& message);
    // With `fixedTime` the line carries 2000-01-01 00:00:00 local time (the
    // banner of a new day's file); tick and thread id are still the current ones.
    CBasicLogLine(bool fixedTime, CString const& writer, CString const& source, CString const& function,
                  DWORD level, CString const& message);
    CBasicLogLine(const CBasicLogLine&) = default;
    CBasicLogLine(CBasicLogLine&&) = default;
    CBasicLogLine& operator=(const CBasicLogLine&) = default;
    CBasicLogLine& operator=(CBasicLogLine&&) = default;
    ~CBasicLogLine() = default;

    CQorTime const& GetTime() const { return m_time; }
    DWORD GetTick() const { return m_tick; }
    DWORD GetThreadID() const { return m_threadId; }
    CString const& GetLogWriter() const { return m_writer; }
    CString const& GetLogSource() const { return m_source; }
    CString const& GetSourceFunction() const { return m_function; }
    DWORD GetLogLevel() const { return m_level; }
    CString const& GetFormattedMessage() const { return m_message; }

private:
    CQorTime m_time;
    DWORD m_tick;
    DWORD m_threadId;
    CString m_writer;
    CString m_source;
    CString m_function;
    DWORD m_level;
    CString m_message;
};

// The description of one level: its bit, its colour (a COLORREF, red in the
// low byte) and its display name.
class CLogLevelInfo
{
public:
    CLogLevelInfo(DWORD level = 1, DWORD color = 0, CString const& name = CString())
        : m_level(level), m_color(color), m_name(name)
    {
    }
    CLogLevelInfo(const CLogLevelInfo&) = default;
    CLogLevelInfo& operator=(const CLogLevelInfo&) = default;

    DWORD GetLevel() const { return m_level; }
    DWORD GetColor() const { return m_color; }
    CString const& GetLevelName() const { return m_name; }

private:
    DWORD m_level;
    DWORD m_color;
    CString m_name;
};

// The table entry of a level: the exact key without the personal-data bit;
// failing that the personal-data entry when that bit was set, else the default
// {1, 0, ""}. The reference lives as long as the process.
CLogLevelInfo const& GetQorLogLevelInfo(DWORD level);
DWORD GetQorLogLevelColor(DWORD level);
// All 13 entries in ascending bit order.
std::vector<CLogLevelInfo> GetAllLogLevels();

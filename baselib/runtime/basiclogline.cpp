#include "baselib/runtime/basiclogline.h"

#include <map>

#include "platform/thread.h"
#include "platform/timeutil.h"

namespace {

const CQorTime& FixedLineTime()
{
    static const CQorTime fixed = [] {
        try {
            CQorTime t;
            t.SetDateTime(2000, 1, 1, 0, 0, 0, -1);
            return t;
        } catch (const CHResultException&) {
            return CQorTime();
        }
    }();
    return fixed;
}

using LevelTable = std::map<DWORD, CLogLevelInfo>;

const LevelTable& Levels()
{
    static const LevelTable table = [] {
        LevelTable t;
        auto add = [&t](DWORD level, BYTE r, BYTE g, BYTE b, const wchar_t* name) {
            t.emplace(level, CLogLevelInfo(level, RGB(r, g, b), CString(name)));
        };
        add(LOG_LEVEL_INFO, 0, 0, 0, L"Info");
        add(LOG_LEVEL_WARNING, 255, 128, 0, L"Warning");
        add(LOG_LEVEL_ERROR, 255, 0, 0, L"Error");
        add(LOG_LEVEL_DEBUG, 0, 128, 0, L"Debug");
        add(LOG_LEVEL_DIALOGIC_EVENT, 0, 0, 255, L"Dialogic Event");
        add(LOG_LEVEL_DIALOGIC_FUNCTION, 0, 0, 128, L"Dialogic Function");
        add(LOG_LEVEL_DIALOGIC_ERROR, 255, 0, 128, L"Dialogic Error");
        add(LOG_LEVEL_DIALOGIC_WARNING, 128, 0, 255, L"Dialogic Warning");
        add(LOG_LEVEL_DISTRIBUTION, 50, 150, 0, L"Zun Distribution");
        add(LOG_LEVEL_LCR, 200, 100, 10, L"Zun LCR");
        add(LOG_LEVEL_OBJECT_COUNTS, 200, 0, 128, L"OBJECT_COUNTS");
        add(LOG_LEVEL_FUNCTION_CALL, 0, 0, 128, L"Function call");
        add(LOG_LEVEL_PII, 0, 0, 0, L"Potential Personal Identifiable Info");
        return t;
    }();
    return table;
}

const CLogLevelInfo& DefaultLevelInfo()
{
    static const CLogLevelInfo info(1, 0, CString());
    return info;
}

// The table and the fixed time are complete before any other code of the
// process can log.
struct LogTablesAtLoad {
    LogTablesAtLoad()
    {
        FixedLineTime();
        Levels();
        DefaultLevelInfo();
    }
} g_logTablesAtLoad;

}  // namespace

CBasicLogLine::CBasicLogLine(CString const& writer, CString const& source, CString const& function, DWORD level,
                             CString const& message)
    : CBasicLogLine(false, writer, source, function, level, message)
{
}

CBasicLogLine::CBasicLogLine(bool fixedTime, CString const& writer, CString const& source,
                             CString const& function, DWORD level, CString const& message)
    : m_time(fixedTime ? FixedLineTime() : CQorTime::GetCurrentTime()),
      m_tick(::GetTickCount()),
      m_threadId(::GetCurrentThreadId()),
      m_writer(writer),
      m_source(source),
      m_function(function),
      m_level(level),
      m_message(message)
{
}

CLogLevelInfo const& GetQorLogLevelInfo(DWORD level)
{
    const LevelTable& table = Levels();
    const auto it = table.find(level & ~LOG_LEVEL_PII);
    if (it != table.end())
        return it->second;
    if (level & LOG_LEVEL_PII)
        return table.at(LOG_LEVEL_PII);
    return DefaultLevelInfo();
}

DWORD GetQorLogLevelColor(DWORD level)
{
    return GetQorLogLevelInfo(level).GetColor();
}

std::vector<CLogLevelInfo> GetAllLogLevels()
{
    std::vector<CLogLevelInfo> all;
    for (const auto& [bit, info] : Levels())
        all.push_back(info);
    return all;
}

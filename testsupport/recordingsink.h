#pragma once
// The log sink of every test program: keeps every accepted line, counts
// flushes and finds lines by the text of their message. With an echo it also
// prints each line as it comes (for following a long test by hand).
#include <cstdio>
#include <mutex>
#include <vector>

#include "baselib/runtime/logger.h"

namespace qortest {

class RecordingSink : public CLOGGER
{
public:
    explicit RecordingSink(bool echo = false) : m_echo(echo) {}
    // Copies take the sink's mask, not its lines.
    RecordingSink(const RecordingSink& other) : CReferenceCount(), CLOGGER(other) {}
    RecordingSink& operator=(const RecordingSink& other)
    {
        CLOGGER::operator=(other);
        return *this;
    }

    CQorError LogInit(CString const&) override { return CQorErrorOKClass(); }
    CQorError LogInit(CString const&, CString const&, int, int, DWORD levelMask) override
    {
        SetLevel(levelMask);
        return CQorErrorOKClass();
    }
    CQorError Flush() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_flushes;
        return CQorErrorOKClass();
    }
    BOOL IsInitLog() override { return TRUE; }
    void SetForceFlush(BOOL) override {}
    void MakeSync(DWORD) override {}
    CQorError MakeAsync() override { return CQorErrorOKClass(); }
    BOOL SetArchiveSettings(int, int) override { return FALSE; }

    std::vector<CBasicLogLine> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    int Flushes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_flushes;
    }

    // Lines whose message holds the text, from the given source only when
    // one is named.
    int Count(const wchar_t* text, const CString& source = CString()) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (const CBasicLogLine& line : m_lines)
            if ((source.IsEmpty() || line.GetLogSource() == source) && line.GetFormattedMessage().Find(text) >= 0)
                ++n;
        return n;
    }
    bool Contains(const wchar_t* text) const { return Count(text) > 0; }
    // Whether a line's message holds the text; the first such line's level
    // goes to `level`.
    bool Find(const wchar_t* text, DWORD* level = nullptr) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const CBasicLogLine& line : m_lines) {
            if (line.GetFormattedMessage().Find(text) >= 0) {
                if (level)
                    *level = line.GetLogLevel();
                return true;
            }
        }
        return false;
    }

protected:
    void LogInternal(CBasicLogLine&& line) override
    {
        if (m_echo)
            std::fprintf(stderr, "%s | %s\n", CStringA(line.GetLogSource()).GetString(),
                         CStringA(line.GetFormattedMessage()).GetString());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(std::move(line));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<CBasicLogLine> m_lines;
    int m_flushes = 0;
    bool m_echo = false;
};

}  // namespace qortest

#pragma once
// A log sink for tests: keeps every accepted line and counts flushes.
#include <mutex>
#include <vector>

#include "baselib/runtime/logger.h"

namespace qortest {

class RecordingSink : public CLOGGER
{
public:
    RecordingSink() = default;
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

protected:
    void LogInternal(CBasicLogLine&& line) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(std::move(line));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<CBasicLogLine> m_lines;
    int m_flushes = 0;
};

}  // namespace qortest

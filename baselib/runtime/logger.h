#pragma once
// CLOGGER: the abstract log sink. It takes a line when every bit of the line's
// level is set in its mask and hands accepted lines to its own LogInternal.
// Sinks are shared through intrusive pointers.
#include <atomic>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"

class CLOGGER : public virtual CReferenceCount
{
public:
    CLOGGER() noexcept : m_dwLevel(LOG_LEVEL_ALL) {}
    // Copies the mask only; the count of the new object starts on its own.
    CLOGGER(const CLOGGER& other) noexcept : CReferenceCount(), m_dwLevel(other.m_dwLevel.load(std::memory_order_relaxed)) {}
    CLOGGER& operator=(const CLOGGER& other) noexcept
    {
        m_dwLevel.store(other.m_dwLevel.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    ~CLOGGER() override;

    // Opens the sink under a name or path.
    virtual CQorError LogInit(CString const& name) = 0;
    // Stores the folder, archive flag, days to keep and level mask, then
    // opens by name.
    virtual CQorError LogInit(CString const& folder, CString const& name, int archive, int keepDays,
                              DWORD levelMask) = 0;
    virtual CQorError Flush() = 0;
    virtual BOOL IsInitLog() = 0;
    virtual void SetForceFlush(BOOL force) = 0;
    // Writing on the caller's thread (sync) or on a thread of the sink's own.
    virtual void MakeSync(DWORD timeoutMs) = 0;
    virtual CQorError MakeAsync() = 0;

    virtual DWORD GetLevel() const { return m_dwLevel.load(std::memory_order_relaxed); }
    virtual void SetLevel(DWORD level) { m_dwLevel.store(level, std::memory_order_relaxed); }
    // Every bit of `level` must be set in the mask (level 0 always passes).
    virtual bool IsLevelEnabled(DWORD level) const { return (level & GetLevel()) == level; }

    // TRUE when a setting changed.
    virtual BOOL SetArchiveSettings(int archive, int keepDays) = 0;

    // Filter, then LogInternal on the calling thread.
    virtual void LogDirect(CBasicLogLine&& line);
    virtual void LogDirect(CString const& writer, CString const& function, DWORD level, CString const& message);
    virtual void LogDirect(CString const& writer, CString const& source, CString const& function, DWORD level,
                           CString const& message);

protected:
    // Stores one accepted line; called from any number of threads at once.
    virtual void LogInternal(CBasicLogLine&& line) = 0;

private:
    // A single word read and written without a lock: a change takes effect
    // for the calls that read it afterwards.
    std::atomic<DWORD> m_dwLevel;
};

using CLOGGERPtr = boost::intrusive_ptr<CLOGGER>;

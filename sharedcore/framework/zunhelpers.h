#pragma once
// Small shared helpers: the script pattern test, the last dialled numbers,
// the weekly half-hour mask, and the log sink that feeds a log window.
#include <mutex>

#include <memory>

#include "baselib/runtime/logger.h"
#include "baselib/runtime/zunlogwnddataarray.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// Whether the whole text matches the whole pattern, left to right, case
// sensitive: 'd' one digit, 'c' any one character, '*' the text up to the
// first occurrence of the pattern's next character (at the end: the rest),
// ' ' any run of blanks (also none) when `blanksFlexible`, else one blank;
// any other character itself.
BOOL CheckExpPattern(const CString& text, const CString& pattern, BOOL blanksFlexible);

// The last numbers the user dialled, kept in a text file, newest last.
class CLastNumbers : public CStringArray
{
public:
    static constexpr int kMaxEntries = 10;

    explicit CLastNumbers(const CString& fileName = CString()) : m_fileName(fileName) {}
    void SetFileName(const CString& fileName) { m_fileName = fileName; }
    const CString& GetFileName() const { return m_fileName; }

    // Reads the file (trimmed lines, empty ones skipped) through AddEntry,
    // then saves.
    BOOL LoadFile();
    // Longer than one character and without "AG"; an equal entry moves to
    // the end; at most kMaxEntries remain. Whether it was accepted.
    BOOL AddEntry(const CString& text);
    BOOL SaveToFile();

private:
    CString m_fileName;
};

// A week of half hours: byte k is the half hour from k*30 minutes, bit d is
// day d (0-6).
class CBitsTimming
{
public:
    static constexpr int kBytes = 48;

    CBitsTimming() = default;
    // Hours outside 0..23.5 or days outside 0..6 answer FALSE and change nothing.
    BOOL IsAllowed(int day, double hour) const;
    void SetBit(int day, double hour);
    void ResetBit(int day, double hour);
    void SetAll(BOOL allowed);
    const BYTE* GetBytes() const { return m_bits; }
    BYTE* GetBytes() { return m_bits; }

private:
    static int Slot(int day, double hour);

    BYTE m_bits[kBytes] = {};
};

// A log sink that hands every accepted line to a log window's buffer while
// the window lives. The window may be changed from any thread.
class CZunLogSink2Wnd : public CLOGGER
{
public:
    CZunLogSink2Wnd(HWND window, CZunLogWndDataArray* lines);
    ~CZunLogSink2Wnd() override;

    void SetLogWindow(HWND window);
    HWND GetLogWindow() const;

    CQorError LogInit(CString const& name) override;
    CQorError LogInit(CString const& folder, CString const& name, int archive, int keepDays,
                      DWORD levelMask) override;
    CQorError Flush() override;
    BOOL IsInitLog() override { return TRUE; }
    void SetForceFlush(BOOL) override {}
    void MakeSync(DWORD) override {}
    CQorError MakeAsync() override;
    BOOL SetArchiveSettings(int, int) override { return FALSE; }

protected:
    void LogInternal(CBasicLogLine&& line) override;

private:
    mutable std::mutex m_lock;
    HWND m_window;
    CZunLogWndDataArray* m_lines;
};

class CQorEventLogSourceWriter;

// An observer that turns alarms into entries of an event-log writer (the
// system log here). Alarms below its level are dropped; 1 and above are
// warnings, 3 and above errors.
class CEventLogAlarmBase : public virtual CReferenceCount
{
public:
    // Event id of the entries.
    static constexpr DWORD kAlarmEventId = 1000;

    CEventLogAlarmBase(std::shared_ptr<CQorEventLogSourceWriter> writer, int level);
    ~CEventLogAlarmBase() override;

    // Whether an entry was written.
    virtual BOOL OnAlarm(int level, const CString& text);
    int GetLevel() const { return m_level; }

private:
    std::shared_ptr<CQorEventLogSourceWriter> m_writer;
    int m_level;
};

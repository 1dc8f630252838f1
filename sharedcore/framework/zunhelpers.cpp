#include "sharedcore/framework/zunhelpers.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "baselib/runtime/qoreventlogsource.h"
#include "baselib/sysinfo/stringhelpers.h"
#include "platform/msgqueue.h"
#include "sharedcore/framework/sharedcorestrings.h"

// ---- CheckExpPattern

BOOL CheckExpPattern(const CString& text, const CString& pattern, BOOL blanksFlexible)
{
    const int tn = text.GetLength();
    const int pn = pattern.GetLength();
    int t = 0;
    for (int p = 0; p < pn; ++p) {
        const wchar_t pc = pattern[p];
        if (pc == L'*') {
            if (p + 1 >= pn)
                return TRUE;
            const int at = text.Find(pattern[p + 1], t);
            if (at < 0)
                return FALSE;
            t = at;
            continue;
        }
        if (pc == L' ' && blanksFlexible) {
            while (t < tn && text[t] == L' ')
                ++t;
            continue;
        }
        if (t >= tn)
            return FALSE;
        const wchar_t tc = text[t];
        if (pc == L'd') {
            if (tc < L'0' || tc > L'9')
                return FALSE;
        } else if (pc != L'c' && pc != tc) {
            return FALSE;
        }
        ++t;
    }
    return t == tn;
}

// ---- CLastNumbers

BOOL CLastNumbers::AddEntry(const CString& text)
{
    CString entry = text;
    entry.Trim();
    if (entry.GetLength() <= 1 || entry.Find(L"AG") >= 0)
        return FALSE;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i) == entry) {
            RemoveAt(i);
            break;
        }
    }
    Add(entry);
    while (GetSize() > kMaxEntries)
        RemoveAt(0);
    return TRUE;
}

BOOL CLastNumbers::LoadFile()
{
    std::ifstream in(qor::WStringToString(m_fileName, 65001));
    if (!in) {
        CString message;
        message.Format(L"Cannot open '%s' for reading, error '%S'", m_fileName.GetString(), std::strerror(errno));
        GetSharedCoreLog().LogDirect(L"CLastNumbers::LoadFile", L"LoadFile", LOG_LEVEL_ERROR, message);
        return FALSE;
    }
    std::string line;
    while (std::getline(in, line)) {
        CString entry(qor::StringToWString(line, 65001).c_str());
        entry.Trim();
        if (!entry.IsEmpty())
            AddEntry(entry);
    }
    in.close();
    return SaveToFile();
}

BOOL CLastNumbers::SaveToFile()
{
    std::ofstream out(qor::WStringToString(m_fileName, 65001), std::ios::trunc);
    if (!out) {
        CString message;
        message.Format(L"Cannot open '%s' for writing, error '%S'", m_fileName.GetString(), std::strerror(errno));
        GetSharedCoreLog().LogDirect(L"CLastNumbers::SaveToFile", L"SaveToFile", LOG_LEVEL_ERROR, message);
        return FALSE;
    }
    const INT_PTR first = GetSize() > kMaxEntries ? GetSize() - kMaxEntries : 0;
    for (INT_PTR i = first; i < GetSize(); ++i)
        out << qor::WStringToString(GetAt(i), 65001) << '\n';
    return out.good() ? TRUE : FALSE;
}

// ---- CBitsTimming

int CBitsTimming::Slot(int day, double hour)
{
    if (day < 0 || day > 6 || !(hour >= 0.0 && hour <= 23.5))
        return -1;
    return static_cast<int>(hour * 2.0);
}

BOOL CBitsTimming::IsAllowed(int day, double hour) const
{
    const int slot = Slot(day, hour);
    return slot >= 0 && (m_bits[slot] & (1u << day)) != 0;
}

void CBitsTimming::SetBit(int day, double hour)
{
    const int slot = Slot(day, hour);
    if (slot >= 0)
        m_bits[slot] = static_cast<BYTE>(m_bits[slot] | (1u << day));
}

void CBitsTimming::ResetBit(int day, double hour)
{
    const int slot = Slot(day, hour);
    if (slot >= 0)
        m_bits[slot] = static_cast<BYTE>(m_bits[slot] & ~(1u << day));
}

void CBitsTimming::SetAll(BOOL allowed)
{
    for (auto& b : m_bits)
        b = allowed ? 0x7F : 0;
}

// ---- CZunLogSink2Wnd

CZunLogSink2Wnd::CZunLogSink2Wnd(HWND window, CZunLogWndDataArray* lines) : m_window(window), m_lines(lines) {}

CZunLogSink2Wnd::~CZunLogSink2Wnd() = default;

void CZunLogSink2Wnd::SetLogWindow(HWND window)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_window = window;
}

HWND CZunLogSink2Wnd::GetLogWindow() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_window;
}

CQorError CZunLogSink2Wnd::LogInit(CString const&)
{
    return CQorError();
}

CQorError CZunLogSink2Wnd::LogInit(CString const&, CString const&, int, int, DWORD levelMask)
{
    SetLevel(levelMask);
    return CQorError();
}

CQorError CZunLogSink2Wnd::Flush()
{
    return CQorError();
}

CQorError CZunLogSink2Wnd::MakeAsync()
{
    return CQorError();
}

void CZunLogSink2Wnd::LogInternal(CBasicLogLine&& line)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_window == nullptr || m_lines == nullptr || !::IsWindow(m_window))
        return;
    m_lines->Add(std::move(line));
}

// ---- CEventLogAlarmBase

CEventLogAlarmBase::CEventLogAlarmBase(std::shared_ptr<CQorEventLogSourceWriter> writer, int level)
    : m_writer(std::move(writer)), m_level(level)
{
}

CEventLogAlarmBase::~CEventLogAlarmBase() = default;

BOOL CEventLogAlarmBase::OnAlarm(int level, const CString& text)
{
    if (!m_writer || level < m_level)
        return FALSE;
    const WORD type = level >= 3 ? EVENTLOG_ERROR_TYPE : level >= 1 ? EVENTLOG_WARNING_TYPE : EVENTLOG_INFORMATION_TYPE;
    return m_writer->ReportEventW(type, 0, kAlarmEventId, L"%s", text.GetString()).IsSuccess() ? TRUE : FALSE;
}

#include "baselib/runtime/memoryusagestatus.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ini.h"

namespace {

constexpr wchar_t kSection[] = L"MEMORY_USAGE";
const CString kRefreshFunction(L"CMemoryUsageStatusBase::RefreshMemoryUsage");

// The largest private-memory figure read in this process: the peak the
// kernel does not keep for us.
std::atomic<std::uint64_t> g_peakPrivateBytes{0};

bool ReadSmallFile(const char* path, std::string& out)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return n == 0;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > (1u << 20))  // /proc files of this size are not ours
            break;
    }
    ::close(fd);
    return false;
}

// A "Name:   1234 kB" line of /proc/self/status, in bytes; false when absent.
bool StatusBytes(const std::string& status, const char* name, std::uint64_t& bytes)
{
    const std::string key = std::string(name) + ":";
    std::size_t at = 0;
    while (status.compare(at, key.size(), key) != 0) {
        at = status.find('\n', at);
        if (at == std::string::npos)
            return false;
        ++at;
    }
    const char* p = status.c_str() + at + key.size();
    char* end = nullptr;
    const unsigned long long kb = std::strtoull(p, &end, 10);
    if (end == p)
        return false;
    bytes = static_cast<std::uint64_t>(kb) * 1024u;
    return true;
}

// Minor and major faults (fields 10 and 12) of /proc/self/stat.
std::uint64_t PageFaults()
{
    std::string stat;
    if (!ReadSmallFile("/proc/self/stat", stat))
        return 0;
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    const char* p = stat.c_str() + close + 1;
    std::uint64_t minor = 0;
    std::uint64_t major = 0;
    for (int field = 3; field <= 12; ++field) {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            return 0;
        char* end = nullptr;
        const unsigned long long v = std::strtoull(p, &end, 10);
        if (field == 10)
            minor = v;
        else if (field == 12)
            major = v;
        while (*p != ' ' && *p != '\0')
            ++p;
    }
    return minor + major;
}

DWORD ToMB(SIZE_T bytes)
{
    return static_cast<DWORD>(std::min<std::uint64_t>(static_cast<std::uint64_t>(bytes) >> 20, 0xFFFFFFFFu));
}

DWORD ReadKey(const wchar_t* key, DWORD defaultValue, const CString& iniPath)
{
    return ::GetPrivateProfileIntW(kSection, key, static_cast<INT>(defaultValue), iniPath.GetString());
}

void WriteKey(const wchar_t* key, DWORD value, const CString& iniPath)
{
    CString text;
    text.Format(L"%d", value);
    ::WritePrivateProfileStringW(kSection, key, text.GetString(), iniPath.GetString());
}

}  // namespace

bool ReadProcessMemoryCounters(PROCESS_MEMORY_COUNTERS_EX& counters)
{
    counters = PROCESS_MEMORY_COUNTERS_EX{};
    std::string status;
    if (!ReadSmallFile("/proc/self/status", status))
        return false;
    std::uint64_t hwm = 0;
    std::uint64_t rss = 0;
    std::uint64_t anon = 0;
    std::uint64_t swap = 0;
    if (!StatusBytes(status, "VmRSS", rss))
        return false;
    StatusBytes(status, "VmHWM", hwm);
    if (!StatusBytes(status, "RssAnon", anon))
        anon = rss;  // kernels before 4.5 do not split the resident set
    StatusBytes(status, "VmSwap", swap);

    const std::uint64_t privateBytes = anon + swap;
    std::uint64_t peak = g_peakPrivateBytes.load();
    while (privateBytes > peak && !g_peakPrivateBytes.compare_exchange_weak(peak, privateBytes)) {
    }
    peak = std::max(peak, privateBytes);

    counters.cb = PROCESS_MEMORY_COUNTERS_EX_SIZE;
    counters.PageFaultCount = static_cast<DWORD>(PageFaults());
    counters.PeakWorkingSetSize = static_cast<SIZE_T>(std::max(hwm, rss));
    counters.WorkingSetSize = static_cast<SIZE_T>(rss);
    counters.PagefileUsage = static_cast<SIZE_T>(privateBytes);
    counters.PeakPagefileUsage = static_cast<SIZE_T>(peak);
    counters.PrivateUsage = static_cast<SIZE_T>(privateBytes);
    return true;
}

// --- CProcessMemoryUsage.

CProcessMemoryUsage::CProcessMemoryUsage() : m_pmc{}, m_time(CQorTime::GetCurrentTime())
{
    m_pmc.cb = PROCESS_MEMORY_COUNTERS_EX_SIZE;
}

CProcessMemoryUsage::CProcessMemoryUsage(const PROCESS_MEMORY_COUNTERS_EX& bytes)
    : m_pmc{}, m_time(CQorTime::GetCurrentTime())
{
    m_pmc.cb = PROCESS_MEMORY_COUNTERS_EX_SIZE;
    m_pmc.PageFaultCount = bytes.PageFaultCount;
    m_pmc.PeakWorkingSetSize = ToMB(bytes.PeakWorkingSetSize);
    m_pmc.WorkingSetSize = ToMB(bytes.WorkingSetSize);
    m_pmc.QuotaPeakPagedPoolUsage = ToMB(bytes.QuotaPeakPagedPoolUsage);
    m_pmc.QuotaPagedPoolUsage = ToMB(bytes.QuotaPagedPoolUsage);
    m_pmc.QuotaPeakNonPagedPoolUsage = ToMB(bytes.QuotaPeakNonPagedPoolUsage);
    m_pmc.QuotaNonPagedPoolUsage = ToMB(bytes.QuotaNonPagedPoolUsage);
    m_pmc.PagefileUsage = ToMB(bytes.PagefileUsage != 0 ? bytes.PagefileUsage : bytes.PrivateUsage);
    m_pmc.PeakPagefileUsage = ToMB(bytes.PeakPagefileUsage);
    m_pmc.PrivateUsage = ToMB(bytes.PrivateUsage);
}

CProcessMemoryUsage CProcessMemoryUsage::GetProcessMemoryUsage()
{
    PROCESS_MEMORY_COUNTERS_EX counters;
    ReadProcessMemoryCounters(counters);  // a zeroed record when unreadable
    return CProcessMemoryUsage(counters);
}

CString CProcessMemoryUsage::FormatMemoryUsage() const
{
    CString text;
    text.Format(L"Peak WorkingSet: %zuMB, Peak Pagefile: %zuMB, WorkingSet: %zuMB, PageFile: %zuMB",
                m_pmc.PeakWorkingSetSize, m_pmc.PeakPagefileUsage, m_pmc.WorkingSetSize, m_pmc.PagefileUsage);
    return text;
}

CString CProcessMemoryUsage::FormatMemoryDifference(const CProcessMemoryUsage& earlier, bool increase) const
{
    const PROCESS_MEMORY_COUNTERS_EX& e = earlier.m_pmc;
    CString text(increase ? MEMORY_INCREASE_TEXT : MEMORY_DECREASE_TEXT);
    text.AppendFormat(
        L"PeakWorkingSet: %zuMB -> %zuMB, PeakPagefile: %zuMB -> %zuMB, WorkingSet: %zuMB -> %zuMB, PageFile: %zuMB -> "
        L"%zuMB",
        e.PeakWorkingSetSize, m_pmc.PeakWorkingSetSize, e.PeakPagefileUsage, m_pmc.PeakPagefileUsage,
        e.WorkingSetSize, m_pmc.WorkingSetSize, e.PagefileUsage, m_pmc.PagefileUsage);
    return text;
}

// --- CMemoryUsageStatusSettings.

void CMemoryUsageStatusSettings::LoadFromIni(const CString& iniPath)
{
    m_dwSamplesToKeep = ReadKey(L"SAMPLES_TO_KEEP", m_dwSamplesToKeep, iniPath);
    m_dwSamplesToAnalyse = ReadKey(L"SAMPLES_TO_ANALYSE", m_dwSamplesToAnalyse, iniPath);
    m_dwConstantIncreaseMB = ReadKey(L"CONSTANT_INCREASE_MB", m_dwConstantIncreaseMB, iniPath);
    m_dwTotalMemoryMB = ReadKey(L"TOTAL_MEMORY_MB", m_dwTotalMemoryMB, iniPath);
    m_dwMinimumMemoryMB = ReadKey(L"MINIMUM_MEMORY_MB", m_dwMinimumMemoryMB, iniPath);
    m_dwUnsentMessagesBeforeDropSocket =
        ReadKey(L"UNSENT_MESSAGES_BEFORE_DROP_SOCKET", m_dwUnsentMessagesBeforeDropSocket, iniPath);
    m_dwUnsentMemoryBeforeDropSocketMB =
        ReadKey(L"UNSENT_MEMORY_BEFORE_DROP_SOCKET", m_dwUnsentMemoryBeforeDropSocketMB, iniPath);

    m_dwSamplesToKeep = std::clamp<DWORD>(m_dwSamplesToKeep, 10, 500);
    m_dwSamplesToAnalyse = std::max<DWORD>(std::min(m_dwSamplesToAnalyse, m_dwSamplesToKeep), 5);
    m_dwConstantIncreaseMB = std::clamp<DWORD>(m_dwConstantIncreaseMB, 1, 100);
    m_dwTotalMemoryMB = std::clamp<DWORD>(m_dwTotalMemoryMB, 500, 1000);
    m_dwMinimumMemoryMB = std::max<DWORD>(std::min(m_dwMinimumMemoryMB, m_dwTotalMemoryMB - 1), 100);
    m_dwUnsentMessagesBeforeDropSocket = std::clamp<DWORD>(m_dwUnsentMessagesBeforeDropSocket, 5, 1000);
    m_dwUnsentMemoryBeforeDropSocketMB = std::clamp<DWORD>(m_dwUnsentMemoryBeforeDropSocketMB, 50, 300);
}

void CMemoryUsageStatusSettings::SaveToIni(const CString& iniPath) const
{
    WriteKey(L"SAMPLES_TO_KEEP", m_dwSamplesToKeep, iniPath);
    WriteKey(L"SAMPLES_TO_ANALYSE", m_dwSamplesToAnalyse, iniPath);
    WriteKey(L"CONSTANT_INCREASE_MB", m_dwConstantIncreaseMB, iniPath);
    WriteKey(L"TOTAL_MEMORY_MB", m_dwTotalMemoryMB, iniPath);
    WriteKey(L"MINIMUM_MEMORY_MB", m_dwMinimumMemoryMB, iniPath);
    WriteKey(L"UNSENT_MESSAGES_BEFORE_DROP_SOCKET", m_dwUnsentMessagesBeforeDropSocket, iniPath);
    WriteKey(L"UNSENT_MEMORY_BEFORE_DROP_SOCKET", m_dwUnsentMemoryBeforeDropSocketMB, iniPath);
}

// --- CMemoryUsageStatusBase.

CMemoryUsageStatusBase::CMemoryUsageStatusBase() = default;

CMemoryUsageStatusBase::~CMemoryUsageStatusBase() = default;

CMemoryUsageStatusSettings CMemoryUsageStatusBase::GetSettings() const
{
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    return m_settings;
}

void CMemoryUsageStatusBase::SetSettings(const CMemoryUsageStatusSettings& settings)
{
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    m_settings = settings;
}

CProcessMemoryUsage CMemoryUsageStatusBase::GetLastPMU() const
{
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    if (m_samples.empty())
        return TakeSample();
    return m_samples.back();
}

std::size_t CMemoryUsageStatusBase::GetSampleCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    return m_samples.size();
}

DWORD CMemoryUsageStatusBase::GetAnalysisStart() const
{
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    return m_dwAnalysisStart;
}

CProcessMemoryUsage CMemoryUsageStatusBase::TakeSample() const
{
    return CProcessMemoryUsage::GetProcessMemoryUsage();
}

int CMemoryUsageStatusBase::RefreshMemoryUsage(const CLogWriter& writer)
{
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    const CMemoryUsageStatusSettings& s = m_settings;

    while (m_samples.size() > s.m_dwSamplesToKeep) {
        m_samples.pop_front();
        if (m_dwAnalysisStart > 0)
            --m_dwAnalysisStart;
    }
    m_samples.push_back(TakeSample());
    if (m_samples.size() < 2)
        return FALSE;

    const CProcessMemoryUsage& last = m_samples.back();
    const CProcessMemoryUsage& prev = m_samples[m_samples.size() - 2];
    const PROCESS_MEMORY_COUNTERS_EX& l = last.GetPMCInMB();
    const PROCESS_MEMORY_COUNTERS_EX& p = prev.GetPMCInMB();
    const SIZE_T c = s.m_dwConstantIncreaseMB;
    int result = FALSE;
    bool logged = false;

    if (l.PagefileUsage > s.m_dwMinimumMemoryMB) {
        if (l.PeakWorkingSetSize >= p.PeakWorkingSetSize && l.PeakWorkingSetSize - p.PeakWorkingSetSize > c) {
            writer.LogDirect(kRefreshFunction, LOG_LEVEL_WARNING, last.FormatMemoryDifference(prev, true));
            logged = true;
            result = TRUE;
        }
        if (l.PeakPagefileUsage >= p.PeakPagefileUsage && l.PeakPagefileUsage - p.PeakPagefileUsage > c) {
            if (!logged)
                writer.LogDirect(kRefreshFunction, LOG_LEVEL_WARNING, last.FormatMemoryDifference(prev, true));
            logged = true;
            result = TRUE;
        }
    }
    if (p.WorkingSetSize >= l.WorkingSetSize && p.WorkingSetSize - l.WorkingSetSize > 2 * c && !logged) {
        writer.LogDirect(kRefreshFunction, LOG_LEVEL_WARNING, last.FormatMemoryDifference(prev, false));
        logged = true;
    }
    if (p.PagefileUsage >= l.PagefileUsage && p.PagefileUsage - l.PagefileUsage > 2 * c && !logged)
        writer.LogDirect(kRefreshFunction, LOG_LEVEL_WARNING, last.FormatMemoryDifference(prev, false));

    if (l.PagefileUsage > s.m_dwMinimumMemoryMB && l.PagefileUsage >= m_settings.m_dwTotalMemoryMB) {
        CString text;
        text.Format(L"TOTAL MEMORY INCREASE: %zuMB! %s", l.PagefileUsage, last.FormatMemoryUsage().GetString());
        writer.LogDirect(kRefreshFunction, LOG_LEVEL_WARNING, text);
        NotifyMemoryEvent(text);
        // Each level is reported once: the limit moves up by a quarter.
        m_settings.m_dwTotalMemoryMB += m_settings.m_dwTotalMemoryMB / 4;
        result = TRUE;
    }

    const std::size_t analyse = s.m_dwSamplesToAnalyse;
    const std::size_t end = static_cast<std::size_t>(m_dwAnalysisStart) + analyse;
    if (l.PagefileUsage > s.m_dwMinimumMemoryMB && end < m_samples.size() &&
        m_samples[m_dwAnalysisStart].GetPMCInMB().PagefileUsage < l.PagefileUsage) {
        const SIZE_T increase = l.PagefileUsage - m_samples[m_dwAnalysisStart].GetPMCInMB().PagefileUsage;
        if (increase >= c * analyse) {
            CString text;
            text.Format(L"MEMORY INCREASE: %zuMB over last %zu samples, avg increase %zu! %s", increase, analyse,
                        analyse != 0 ? increase / analyse : increase, last.FormatMemoryUsage().GetString());
            writer.LogDirect(kRefreshFunction, LOG_LEVEL_WARNING, text);
            NotifyMemoryEvent(text);
            m_dwAnalysisStart = static_cast<DWORD>(end);
            return TRUE;
        }
    }
    return result;
}

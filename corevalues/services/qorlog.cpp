#include "corevalues/services/qorlog.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "baselib/runtime/logarchiver.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/qorcominitializer.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/corevaluesconstants.h"
#include "corevalues/values/qorvaluelogsettings.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/thread.h"
#include "platform/winerror.h"
#include "zipper/qorziparchive.h"

namespace {

const wchar_t kLogModule[] = L"Log Module";

std::string Native(CString const& path)
{
    return platform::WideToUtf8(std::wstring_view(path.GetString(), static_cast<std::size_t>(path.GetLength())));
}

CString Wide(const std::string& path)
{
    return CString(platform::Utf8ToWide(path));
}

// Folders from settings may be written the Windows way.
CString NativeFolder(CString const& folder)
{
    if (folder.Find(L'\\') < 0)
        return folder;
    const auto converted = platform::ToNativePath(std::wstring_view(folder.GetString(),
                                                                    static_cast<std::size_t>(folder.GetLength())));
    return converted ? CString(*converted) : folder;
}

// The native folder without a trailing slash (the root stays "/").
CString NormalFolder(CString const& folder)
{
    CString result = NativeFolder(folder);
    if (result.GetLength() > 1 && result[result.GetLength() - 1] == L'/')
        result.Truncate(result.GetLength() - 1);
    return result;
}

// --- Old-days passes: each on a thread of its own, one at a time. ---

std::atomic<DWORD> g_delayMin{1200000};
std::atomic<DWORD> g_delayMax{1800000};

CLogArchiver& OldDaysPasses()
{
    static CLogArchiver* const passes = [] {
        auto* made = new CLogArchiver;
        std::atexit([] { OldDaysPasses().Stop(); });
        return made;
    }();
    return *passes;
}

enum class LogFileKind { None, Data, Zip };

bool Digits(const std::string& text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Whether the file name is one of this log's day files, "<name> #YYYY_MM_DD"
// with an optional "_<pid>", then ".qorlog", or the zip of one. The name must
// match whole: the log "App" never takes the files of a log "AppX".
LogFileKind ClassifyName(const std::string& entry, const std::string& name)
{
    const std::string data = platform::WideToUtf8(LOG_FILE_EXT.GetString());
    if (entry.size() <= name.size() || entry.compare(0, name.size(), name) != 0)
        return LogFileKind::None;
    std::size_t at = name.size();
    if (entry.compare(at, 2, " #") != 0)
        return LogFileKind::None;
    at += 2;
    if (!Digits(entry, at, 4) || entry.compare(at + 4, 1, "_") != 0 || !Digits(entry, at + 5, 2) ||
        entry.compare(at + 7, 1, "_") != 0 || !Digits(entry, at + 8, 2))
        return LogFileKind::None;
    at += 10;
    if (at < entry.size() && entry[at] == '_') {
        const std::size_t start = ++at;
        while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9')
            ++at;
        if (at == start)
            return LogFileKind::None;
    }
    const std::string rest = entry.substr(at);
    if (rest == data)
        return LogFileKind::Data;
    if (rest == data + ".zip")
        return LogFileKind::Zip;
    return LogFileKind::None;
}

// Zips the data file and its index (when there is one) into zipPath; false,
// with the partial zip removed, when any step fails.
bool ZipDay(const std::string& dataPath, const std::string& ndxPath, bool hasIndex, const std::string& zipPath)
{
    bool ok = false;
    {
        CQorZipArchive zip;
        const std::wstring wideZip = platform::Utf8ToWide(zipPath);
        if (zip.CreateArchive(wideZip.c_str(), nullptr)) {
            // The zip holds the log's lines: owner-only like the log.
            ::chmod(zipPath.c_str(), 0600);
            ok = zip.AddFile(platform::Utf8ToWide(dataPath).c_str(), 9) != FALSE;
            if (ok && hasIndex)
                ok = zip.AddFile(platform::Utf8ToWide(ndxPath).c_str(), 9) != FALSE;
            if (!zip.CloseArchive())
                ok = false;
        }
    }
    if (!ok)
        CLogArchiver::DropPartialArchive(zipPath);
    return ok;
}

}  // namespace

// ---------------------------------------------------------------- CSettings

CQorLog::CSettings::CSettings()
    : enable(1), async(1), archive(1), daysToDelete(0), levels(0xFFFFFFFF)
{
}

bool CQorLog::CSettings::operator==(const CSettings& other) const
{
    return enable == other.enable && async == other.async && folder == other.folder && name == other.name &&
           archive == other.archive && daysToDelete == other.daysToDelete && levels == other.levels;
}

BOOL CQorLog::CSettings::Load(CQorValueLogSettings* value)
{
    if (!value)
        return FALSE;
    archive = value->GetLogAutoArchive();
    enable = 1;
    levels = value->GetLogLevels();
    daysToDelete = value->GetLogDaysToPurge();
    folder = value->GetLogFolder();
    name = value->GetLogName();
    return TRUE;
}

BOOL CQorLog::CSettings::Save(CQorValueLogSettings* value) const
{
    if (!value)
        return FALSE;
    value->SetLogAutoArchive(archive);
    value->SetLogLevels(levels);
    value->SetLogDaysToPurge(daysToDelete);
    value->SetLogFolder(folder);
    value->SetLogName(name);
    return TRUE;
}

// ---------------------------------------------------------------- CQorLog

CQorLog::CQorLog(int async, int noPidFallback, int forceFlush, bool compress)
    : m_binFile(new CLogBinFileAsync),
      m_async(async),
      m_compress(compress),
      m_noPidFallback(noPidFallback),
      m_forceFlush(forceFlush)
{
}

CQorLog::~CQorLog()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_binFile->IsOpen()) {
        CBasicLogLine line(kLogModule, kLogModule, L"CQorLog::~CQorLog", LOG_LEVEL_INFO,
                           L"\n$$$$$$ LOG STOP $$$$$$\n");
        m_binFile->Write(line, m_forceFlush);
    }
    m_binFile->Close();
}

void CQorLog::SetClock(std::function<CQorTime()> clock)
{
    CSingleLock lock(&m_lock, TRUE);
    m_clock = std::move(clock);
}

CQorTime CQorLog::Now() const
{
    return m_clock ? m_clock() : CQorTime::GetCurrentTime();
}

CString CQorLog::DayFilePath(CString const& folder, CString const& name, int date, CString const& ext)
{
    CString path;
    path.Format(L"%s/%s #%04d_%02d_%02d%s", folder.GetString(), name.GetString(), date / 10000, date / 100 % 100,
                date % 100, ext.GetString());
    return path;
}

CString CQorLog::PidFilePath(CString const& folder, CString const& name, int date, CString const& ext)
{
    CString path;
    path.Format(L"%s/%s #%04d_%02d_%02d_%d%s", folder.GetString(), name.GetString(), date / 10000,
                date / 100 % 100, date % 100, static_cast<int>(::GetCurrentProcessId()), ext.GetString());
    return path;
}

CQorError CQorLog::LogInit(CString const& /*path*/)
{
    return CQorError(E_NOTIMPL);
}

CQorError CQorLog::LogInit(CString const& folder, CString const& name, int autoArchive, int daysToDelete,
                           DWORD levels)
{
    CQorError result;
    {
        CSingleLock lock(&m_lock, TRUE);
        const CString nativeFolder = NormalFolder(folder);
        // Kept also when the open fails, so that later lines try again.
        m_folder = nativeFolder;
        m_name = name;
        m_initialised = true;
        m_lastOpenAttempt = Now().GetTime();
        result = OpenDayFiles(false, nativeFolder, name, autoArchive, daysToDelete, levels);
    }
    StartOldDaysWork(false);
    return result;
}

CQorError CQorLog::LogInit(const CSettings& settings)
{
    return LogInit(settings.folder, settings.name, settings.archive, settings.daysToDelete, settings.levels);
}

CQorError CQorLog::LogInit(CQorValueLogSettings* value)
{
    CSettings settings;
    if (!settings.Load(value))
        return CQorError(E_INVALIDARG);
    return LogInit(settings);
}

CQorError CQorLog::UpdateSettings(const CSettings& settings)
{
    CSingleLock lock(&m_lock, TRUE);
    if (NormalFolder(settings.folder).CompareNoCase(m_folder) != 0)
        return CQorError(E_NOTIMPL);
    if (settings.name.CompareNoCase(m_name) != 0)
        return CQorError(E_NOTIMPL);
    SetLevel(settings.levels);
    SetArchiveSettings(settings.archive, settings.daysToDelete);
    return CQorErrorOKClass();
}

CQorError CQorLog::UpdateSettings(CQorValueLogSettings* value)
{
    CSettings settings;
    if (!settings.Load(value))
        return CQorError(E_INVALIDARG);
    return UpdateSettings(settings);
}

CQorError CQorLog::OpenDayFiles(bool dayChange, CString const& folder, CString const& name, int autoArchive,
                                int daysToDelete, DWORD levels)
{
    const CQorTime now = Now();
    CUtils::EnsureDirectoryPath(folder, TRUE, nullptr, nullptr);
    const int today = QorLogDateNumber(now.GetTime());
    CString logPath = DayFilePath(folder, name, today, LOG_FILE_EXT);

    CSingleLock lock(&m_lock, TRUE);
    if (m_binFile->IsOpen() && m_day >= today) {
        // Still today's pair: the files stay as they are.
        logPath = m_logPath;
    } else {
        if (m_binFile->IsOpen())
            m_binFile->Close();
        CQorError result = m_binFile->Open(logPath, m_async != 0, m_compress);
        if (result.IsFailed()) {
            if (m_noPidFallback)
                return result;
            // Another writer (a second instance) holds today's files.
            logPath = PidFilePath(folder, name, today, LOG_FILE_EXT);
            result = m_binFile->Open(logPath, m_async != 0, m_compress);
            if (result.IsFailed())
                return result;
        }
    }
    m_folder = folder;
    m_name = name;
    m_logPath = logPath;
    m_ndxPath = CLogBinFileAsync::IndexPathOf(logPath);
    SetArchiveSettings(autoArchive, daysToDelete);
    SetLevel(levels);
    m_day = today;
    m_nextDayStart = QorLogNextDayStart(now.GetTime());
    WriteLogStart(dayChange);
    return CQorErrorOKClass();
}

void CQorLog::WriteLogStart(bool dayChange)
{
    CSingleLock lock(&m_lock, TRUE);
    const CCurrentAppVersion& app = CCurrentAppVersion::GetInstance();
    std::vector<CString> texts;
    texts.reserve(7);
    texts.emplace_back(L"\n$$$$$$ LOG START $$$$$$\n");
    CString text;
    // The program, never its arguments: they may carry passwords.
    text.Format(L"$$$ LOG STARTED $$$ PID:%u, APP: %s ver. %s, build time: '%s'",
                static_cast<unsigned>(app.GetCurrentPID()), app.GetModuleFullPath().GetString(),
                app.GetFileVersion().GetString(), CUtils::GetTimeString(app.GetLastWriteTime(), FALSE).GetString());
    texts.push_back(text);
    text.Format(L"Today is: %s, user is %s", CUtils::GetTimeString(Now(), FALSE).GetString(),
                app.GetCurrentUser().GetString());
    texts.push_back(text);
    text.Format(L"USER: %s, COMPUTER: %s, UserSettingsPath: %s", app.GetCurrentADUser().GetString(),
                app.GetCurrentComputerFullName().GetString(), app.GetCurrentUserSettingsPath().GetString());
    texts.push_back(text);
    texts.push_back(app.GetOSInfoString());
    texts.push_back(app.GetQorEncoding().FormatQorEncodingString());
    text.Format(L"sep1: %s, sep2: %s, sep3: %s, sep4: %s", GetSeparator1W().GetString(),
                GetSeparator2W().GetString(), GetSeparator3W().GetString(), GetSeparator4W().GetString());
    texts.push_back(text);

    for (const CString& message : texts) {
        CBasicLogLine line(dayChange, kLogModule, CString(), L"CQorLog::WriteLogStart", LOG_LEVEL_INFO, message);
        m_binFile->Write(line, m_forceFlush);
    }
}

void CQorLog::LogInternal(CBasicLogLine&& line)
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_initialised)
        return;  // no LogInit yet: nowhere to write
    const std::int64_t now = Now().GetTime();
    if (now >= m_nextDayStart || !m_binFile->IsOpen()) {
        const int today = QorLogDateNumber(now);
        if (m_day < today || !m_binFile->IsOpen()) {
            // After a failed open the files are tried again now and then,
            // not for every line.
            if (!m_binFile->IsOpen() && now - m_lastOpenAttempt < kReopenIntervalSeconds && now >= m_lastOpenAttempt)
                return;
            m_lastOpenAttempt = now;
            const CQorError result =
                OpenDayFiles(true, m_folder, m_name, m_autoArchive, m_daysToDelete, GetLevel());
            StartOldDaysWork(true);
            if (result.IsFailed())
                return;
        } else {
            m_nextDayStart = QorLogNextDayStart(now);
        }
    }
    m_binFile->Write(line, m_forceFlush);
}

CQorError CQorLog::Flush()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_binFile->FlushNow();
}

BOOL CQorLog::IsInitLog()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_binFile->IsOpen();
}

void CQorLog::SetForceFlush(BOOL force)
{
    CSingleLock lock(&m_lock, TRUE);
    m_forceFlush = force;
}

void CQorLog::MakeSync(DWORD timeoutMs)
{
    CSingleLock lock(&m_lock, TRUE);
    // Also for the files of later days.
    m_async = 0;
    m_binFile->MakeSync(timeoutMs);
}

CQorError CQorLog::MakeAsync()
{
    CSingleLock lock(&m_lock, TRUE);
    m_async = 1;
    if (!m_binFile->IsOpen())
        return CQorErrorOKClass();
    return m_binFile->MakeAsync(m_logPath);
}

BOOL CQorLog::SetArchiveSettings(int autoArchive, int daysToDelete)
{
    CSingleLock lock(&m_lock, TRUE);
    const BOOL changed = (autoArchive != m_autoArchive || daysToDelete != m_daysToDelete) ? TRUE : FALSE;
    m_autoArchive = autoArchive;
    m_daysToDelete = daysToDelete;
    return changed;
}

CString CQorLog::GetLogPath()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_logPath;
}

CString CQorLog::GetIndexPath()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_ndxPath;
}

CQorError CQorLog::GetWriteError()
{
    return m_binFile->GetWriteError();
}

void CQorLog::SetDayChangeDelay(DWORD minMs, DWORD maxMs)
{
    g_delayMin = minMs;
    g_delayMax = maxMs < minMs ? minMs : maxMs;
}

CQorLog::OldDaysJob CQorLog::MakeJob(bool delayed)
{
    CSingleLock lock(&m_lock, TRUE);
    OldDaysJob job;
    job.logPath = m_logPath;
    job.folder = m_folder;
    job.name = m_name;
    job.autoArchive = m_autoArchive;
    job.daysToDelete = m_daysToDelete;
    if (delayed) {
        const DWORD low = g_delayMin.load();
        const DWORD high = g_delayMax.load();
        job.delayMs = CLogArchiver::DrawDelay(low, high);
    }
    job.clockShift = Now().GetTime() - CQorTime::GetCurrentTime().GetTime();
    return job;
}

void CQorLog::StartOldDaysWork(bool delayed)
{
    std::unique_ptr<OldDaysJob> job;
    try {
        job = std::make_unique<OldDaysJob>(MakeJob(delayed));
    } catch (const std::bad_alloc&) {
        return;
    }
    if (job->autoArchive == 0 && job->daysToDelete <= 0)
        return;
    if (job->name.IsEmpty())
        return;
    OldDaysJob* const pass = job.get();
    if (OldDaysPasses().Start([pass] { CQorLog::OldDaysWorkProc(pass); }))
        job.release();
}

BOOL CQorLog::WaitForOldDaysIdle(DWORD timeoutMs)
{
    return OldDaysPasses().WaitIdle(timeoutMs) ? TRUE : FALSE;
}

DWORD CQorLog::OldDaysWorkProc(void* parameter)
{
    if (!parameter)
        return 0xFFFFFFFF;
    const std::unique_ptr<OldDaysJob> job(static_cast<OldDaysJob*>(parameter));

    const CLogArchiver::CTurn turn(OldDaysPasses());
    if (!turn.Held())
        return 0;  // another pass runs (or waits to run)

    if (job->delayMs != 0 && !OldDaysPasses().Sleep(job->delayMs))
        return 0;
    const CSetBackgroundPriority background(nullptr);

    const std::string folder = Native(job->folder.IsEmpty() ? CString(L".") : job->folder);
    const std::string name = Native(job->name);
    const std::string current = Native(job->logPath);
    const std::string currentName = current.substr(current.find_last_of('/') + 1);

    std::vector<std::string> dataFiles;
    std::vector<std::string> zips;
    for (std::string& entry : CLogArchiver::ListFolder(folder)) {
        switch (ClassifyName(entry, name)) {
        case LogFileKind::Data: dataFiles.push_back(std::move(entry)); break;
        case LogFileKind::Zip: zips.push_back(std::move(entry)); break;
        case LogFileKind::None: break;
        }
    }

    const std::int64_t now = static_cast<std::int64_t>(::time(nullptr)) + job->clockShift;
    const int today = QorLogDateNumber(now);

    for (const std::string& entry : dataFiles) {
        if (OldDaysPasses().Stopping())
            return 0;
        const std::string dataPath = folder + "/" + entry;
        const std::string ndxPath = Native(CLogBinFileAsync::IndexPathOf(Wide(dataPath)));
        struct stat st {};
        if (!CLogArchiver::RegularFile(dataPath, st))
            continue;
        const std::int64_t age = now - static_cast<std::int64_t>(st.st_mtime);
        struct stat ndxStat {};
        const bool hasIndex = CLogArchiver::RegularFile(ndxPath, ndxStat);

        const bool remove = CLogArchiver::Expired(age, job->daysToDelete);
        if (!remove) {
            if (::strcasecmp(entry.c_str(), currentName.c_str()) == 0)
                continue;
            // Whole dates: the same day of another month is an earlier day.
            if (QorLogDateNumber(static_cast<std::int64_t>(st.st_mtime)) == today || age < 0 || age < 1080 ||
                job->autoArchive == 0)
                continue;
        }

        // Only files no writer holds, held by this pass until they are gone.
        const CHeldLogFile heldData(dataPath);
        if (!heldData.Held())
            continue;
        const CHeldLogFile heldIndex(hasIndex ? ndxPath : std::string());
        if (hasIndex && !heldIndex.Held())
            continue;

        if (remove || ZipDay(dataPath, ndxPath, hasIndex, dataPath + ".zip")) {
            ::unlink(dataPath.c_str());
            if (hasIndex)
                ::unlink(ndxPath.c_str());
        }
    }

    CLogArchiver::DeleteExpired(folder, zips, now, job->daysToDelete);
    return 0;
}

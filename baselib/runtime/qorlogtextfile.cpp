#include "baselib/runtime/qorlogtextfile.h"

#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "baselib/buffers/qorarchive.h"
#include "baselib/runtime/logarchiver.h"
#include "baselib/sysinfo/moduleversion.h"
#include "platform/env.h"
#include "platform/fileshare.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/thread.h"
#include "platform/winerror.h"

namespace {

constexpr DWORD kBannerLevel = LOG_LEVEL_DEBUG;

CString TimeText(std::int64_t when)
{
    std::tm parts {};
    const std::time_t t = static_cast<std::time_t>(when);
    if (!localtime_r(&t, &parts))
        return CString();
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// --- Facts about the running program for the banner. ---

std::string ProgramPathNative()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

CString ProgramPath()
{
    return CString(platform::Utf8ToWide(ProgramPathNative()));
}

CString ModuleDirectory()
{
    std::string path = ProgramPathNative();
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return CString();
    return CString(platform::Utf8ToWide(path.substr(0, slash == 0 ? 1 : slash)));
}

CString ModuleName()
{
    const std::string path = ProgramPathNative();
    const std::size_t slash = path.find_last_of('/');
    return CString(platform::Utf8ToWide(slash == std::string::npos ? path : path.substr(slash + 1)));
}

// The command line as the banner shows it: the program's path and each switch
// reduced to its prefix and first letter, everything after it masked. Values
// (passwords among them) may be glued to a switch ("/Psecret") or follow it,
// so no value text is ever written.
CString MaskedCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    CString text = ProgramPath();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::wstring arg = platform::Utf8ToWide(args[i]);
        text += L' ';
        if (arg.size() >= 2 && (arg[0] == L'-' || arg[0] == L'/')) {
            std::size_t nameStart = 1;
            if (arg[0] == L'-' && arg[1] == L'-')
                nameStart = 2;
            const std::size_t keep = std::min(arg.size(), nameStart + 1);
            text += CString(arg.substr(0, keep));
            if (arg.size() > keep)
                text += L"***";
        } else {
            text += L"***";
        }
    }
    return text;
}

CString ModuleWriteTime()
{
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0)
        return CString();
    return TimeText(st.st_mtime);
}

CString UserName()
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found)
        return CString(platform::Utf8ToWide(found->pw_name));
    if (auto user = platform::GetProcessEnvironment(L"USER"))
        return CString(*user);
    return CString();
}

CString ComputerName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return CString();
    return CString(platform::Utf8ToWide(host));
}

CString OsDescription()
{
    struct utsname u {};
    CString text;
    if (::uname(&u) == 0)
        text.Format(L"%S %S %S (%S)", u.sysname, u.release, u.machine, u.version);
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string value = line.substr(12);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            text += L", ";
            text += CString(platform::Utf8ToWide(value));
            break;
        }
    }
    return text;
}

CString EncodingDescription()
{
    CString text;
    text.Format(L"ANSI code page: %u, text logs: UTF-8", platform::GetAnsiCodePage());
    return text;
}

// --- Archiving passes: each on a thread of its own, one at a time. ---

CLogArchiver& ArchivePasses()
{
    static CLogArchiver passes;
    return passes;
}

bool EndsWith(const std::string& s, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

// ---------------------------------------------------------------- CQorLogTextFile

CQorLogTextFile::CQorLogTextFile(bool async, int failIfBusy, int forceFlush, bool compress)
    : m_writer(new CLogTextFileAsync),
      m_forceFlush(forceFlush),
      m_failIfBusy(failIfBusy),
      m_compress(compress),
      m_async(async)
{
}

CQorLogTextFile::~CQorLogTextFile()
{
    LogDirect(m_logName, L"CQorLogTextFile::~CQorLogTextFile", kBannerLevel, L"@@@ LOG STOPPED @@@");
    Clear();
}

void CQorLogTextFile::SetClock(std::function<CQorTime()> clock)
{
    CSingleLock lock(&m_lock, TRUE);
    m_clock = std::move(clock);
}

CQorTime CQorLogTextFile::GetClockTime() const
{
    return m_clock ? m_clock() : CQorTime::GetCurrentTime();
}

CString CQorLogTextFile::DatedPath(CQorTime const& time) const
{
    const int date = QorLogDateNumber(time.GetTime());
    CString path;
    path.Format(L"%s/%s_%04d_%02d_%02d.log", m_logFolder.GetString(), m_logName.GetString(), date / 10000,
                date / 100 % 100, date % 100);
    return path;
}

CString CQorLogTextFile::NumberedPath(CQorTime const& time) const
{
    const int date = QorLogDateNumber(time.GetTime());
    CString path;
    path.Format(L"%s/%s_%04d_%02d_%02d_%d.log", m_logFolder.GetString(), m_logName.GetString(), date / 10000,
                date / 100 % 100, date % 100, static_cast<int>(::GetCurrentProcessId()));
    return path;
}

CQorError CQorLogTextFile::LogInit(CString const& name)
{
    CQorError result = InternalInit(name, false);
    ZipOldLogs(FALSE);
    return result;
}

CQorError CQorLogTextFile::LogInit(CString const& folder, CString const& name, int archive, int keepDays,
                                   DWORD levelMask)
{
    {
        CSingleLock lock(&m_lock, TRUE);
        m_logFolder = folder;
    }
    SetArchiveSettings(archive, keepDays);
    SetLevel(levelMask);
    return LogInit(name);
}

CQorError CQorLogTextFile::Flush()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_writer->FlushNow();
}

BOOL CQorLogTextFile::IsInitLog()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_writer->IsLogFileOpen();
}

void CQorLogTextFile::SetForceFlush(BOOL force)
{
    CSingleLock lock(&m_lock, TRUE);
    m_forceFlush = force;
}

void CQorLogTextFile::MakeSync(DWORD timeoutMs)
{
    CSingleLock lock(&m_lock, TRUE);
    m_writer->StopWriterThread(timeoutMs);
}

CQorError CQorLogTextFile::MakeAsync()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_writer->StartWriterThread(m_currentPath);
}

BOOL CQorLogTextFile::SetArchiveSettings(int archive, int keepDays)
{
    CSingleLock lock(&m_lock, TRUE);
    const BOOL changed = (archive != m_archive || keepDays != m_keepDays) ? TRUE : FALSE;
    m_archive = archive;
    m_keepDays = keepDays;
    return changed;
}

void CQorLogTextFile::Clear()
{
    CSingleLock lock(&m_lock, TRUE);
    m_writer->CloseLogFile();
}

void CQorLogTextFile::StopLog(CString const& reason)
{
    CString text;
    text.Format(L"$$$ LOG STOPPED $$$ because %s", reason.GetString());
    LogDirect(CString(), L"CQorLogTextFile::StopLog", kBannerLevel, text);
    m_stopped.store(TRUE);
    Flush();
}

void CQorLogTextFile::ResumeLog(CString const& reason)
{
    m_stopped.store(FALSE);
    CString text;
    text.Format(L"$$$ LOG RESUMED $$$ because %s", reason.GetString());
    LogDirect(CString(), L"CQorLogTextFile::ResumeLog", kBannerLevel, text);
}

void CQorLogTextFile::SetLogPath(CString const& folder)
{
    CSingleLock lock(&m_lock, TRUE);
    m_logFolder = folder;
}

CString CQorLogTextFile::GetLogPath()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_logFolder;
}

CString CQorLogTextFile::GetCurrentPath()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_currentPath;
}

CQorError CQorLogTextFile::InternalInit(CString const& nameOrPath, bool dayChange)
{
    const CQorTime now = GetClockTime();
    CSingleLock lock(&m_lock, TRUE);

    auto withoutExtension = [](CString name) {
        const int dot = name.ReverseFind(L'.');
        return dot >= 0 ? name.Left(dot) : name;
    };
    // Names and folders from settings may be written the Windows way.
    auto native = [](CString const& text) {
        if (text.IsEmpty())
            return text;
        const auto converted = platform::ToNativePath(text.GetStdString());
        return converted ? CString(*converted) : text;
    };
    const CString target = native(nameOrPath);
    m_logFolder = native(m_logFolder);
    const int slash = target.ReverseFind(L'/');
    if (slash < 0) {
        m_logName = withoutExtension(target);
        if (m_logName.IsEmpty())
            m_logName = ModuleName();
        if (m_logFolder.IsEmpty())
            m_logFolder = ModuleDirectory();
    } else {
        m_logFolder = slash == 0 ? CString(L"/") : target.Left(slash);
        m_logName = withoutExtension(target.Mid(slash + 1));
    }
    if (m_logFolder.IsEmpty())
        m_logFolder = ModuleDirectory();
    // "<folder>/<name>" with a folder of "/" would start with two slashes.
    if (m_logFolder.GetLength() > 1 && m_logFolder[m_logFolder.GetLength() - 1] == L'/')
        m_logFolder.Truncate(m_logFolder.GetLength() - 1);

    m_currentPath = DatedPath(now);
    Clear();
    m_nextDayStart = 0;
    CQorError result = m_writer->OpenLogFile(m_currentPath, m_async, m_compress);
    if (result.IsFailed()) {
        if (m_failIfBusy)
            return result;
        m_currentPath = NumberedPath(now);
        result = m_writer->OpenLogFile(m_currentPath, m_async, m_compress);
        if (result.IsFailed())
            return result;
    }
    m_currentDay = QorLogDateNumber(now.GetTime());
    m_nextDayStart = QorLogNextDayStart(now.GetTime());
    m_reopenPending = false;
    WriteLogStart(dayChange);
    return CQorErrorOKClass();
}

void CQorLogTextFile::WriteLogStart(bool dayChange)
{
    CSingleLock lock(&m_lock, TRUE);
    const CQorTime now = GetClockTime();
    std::vector<CString> texts;
    texts.reserve(14);

    CString text;
    text.Format(L"$$$ LOG STARTED $$$ PID:%u APP: %s ver. %s, build time: '%s'",
                static_cast<unsigned>(::GetCurrentProcessId()), MaskedCommandLine().GetString(), kQorModuleFileVersion,
                ModuleWriteTime().GetString());
    texts.push_back(text);
    const CString user = UserName();
    text.Format(L"Today is: %s, user is %s", TimeText(now.GetTime()).GetString(), user.GetString());
    texts.push_back(text);
    CString settings(platform::KnownFolder(platform::KnownFolderId::AppData));
    settings += L"/";
    settings += ModuleName();
    text.Format(L"USER: %s, COMPUTER: %s, UserSettingsPath: %s", user.GetString(), ComputerName().GetString(),
                settings.GetString());
    texts.push_back(text);
    texts.push_back(OsDescription());
    texts.push_back(EncodingDescription());
    texts.push_back(CString(L"sep1: \u00A6, sep2: \u00BA, sep3: \u00AB, sep4: \u00BB"));
    static const wchar_t* const kVariables[] = {L"ProgramData", L"AllUsersProfile", L"SystemDirectory", L"APPDATA",
                                                L"WINDIR",      L"COMSPEC",         L"TEMP",            L"TMP"};
    for (const wchar_t* name : kVariables) {
        const std::wstring reference = std::wstring(L"%") + name + L"%";
        text.Format(L"%%%s%% -> '%s'", name, platform::ExpandEnvironment(reference).c_str());
        texts.push_back(text);
    }

    for (const CString& line : texts)
        LogInternal(CBasicLogLine(dayChange, m_logName, CString(), L"CQorLogTextFile::WriteLogStart", kBannerLevel,
                                  line));
}

void CQorLogTextFile::LogInternal(CBasicLogLine&& line)
{
    if (m_stopped.load())
        return;
    const CQorTime now = GetClockTime();
    CSingleLock lock(&m_lock, TRUE);
    if (!m_writer->IsLogFileOpen()) {
        // Closed after a failed day change: try again now and then rather
        // than losing the log for the rest of the process.
        if (!m_reopenPending || now.GetTime() - m_lastOpenAttempt < kReopenIntervalSeconds)
            return;
        m_lastOpenAttempt = now.GetTime();
        if (InternalInit(m_logName, true).IsFailed()) {
            m_reopenPending = true;
            return;
        }
        ZipOldLogs(TRUE);
    } else if (now.GetTime() >= m_nextDayStart && m_currentDay < QorLogDateNumber(now.GetTime())) {
        Clear();
        const CQorError result = InternalInit(m_logName, true);
        ZipOldLogs(TRUE);
        if (result.IsFailed()) {
            m_reopenPending = true;
            m_lastOpenAttempt = now.GetTime();
            return;
        }
    }
    m_writer->QueueOrWrite(std::move(line), m_forceFlush ? 1u : 0u);
}

CQorLogTextFile::ZipJob CQorLogTextFile::MakeZipJob(BOOL delayed)
{
    CSingleLock lock(&m_lock, TRUE);
    ZipJob job;
    job.pattern.Format(L"%s/%s", m_logFolder.GetString(), m_logName.GetString());
    job.currentPath = m_currentPath;
    job.archive = m_archive;
    job.keepDays = m_keepDays;
    job.delayMs = delayed ? CLogArchiver::DrawDelay(600000, 1200000) : 0;
    job.clockShift = GetClockTime().GetTime() - CQorTime::GetCurrentTime().GetTime();
    return job;
}

void CQorLogTextFile::ZipOldLogs(BOOL delayed)
{
    std::unique_ptr<ZipJob> job;
    try {
        job = std::make_unique<ZipJob>(MakeZipJob(delayed));
    } catch (const std::bad_alloc&) {
        return;
    }
    ZipJob* const pass = job.get();
    if (ArchivePasses().Start([pass] {
            QorLowerThreadToBackgroundPriority();
            CQorLogTextFile::ZipLogsProc(pass);
        }))
        job.release();
}

BOOL CQorLogTextFile::WaitForArchivingIdle(DWORD timeoutMs)
{
    return ArchivePasses().WaitIdle(timeoutMs) ? TRUE : FALSE;
}

DWORD CQorLogTextFile::ZipLogsProc(void* parameter)
{
    if (!parameter)
        return 0xFFFFFFFF;
    const std::unique_ptr<ZipJob> job(static_cast<ZipJob*>(parameter));

    const CLogArchiver::CTurn turn(ArchivePasses());
    if (!turn.Held())
        return 0;  // another pass is running

    if (job->archive == 0 && job->keepDays <= 0)
        return 0;
    if (job->delayMs != 0 && !ArchivePasses().Sleep(job->delayMs))
        return 0;

    const std::string pattern = platform::WideToUtf8(job->pattern.GetStdString());
    const std::size_t slash = pattern.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : pattern.substr(0, slash);
    const std::string prefix = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    const std::string current = platform::WideToUtf8(job->currentPath.GetStdString());
    const std::string currentName = current.substr(current.find_last_of('/') + 1);

    std::vector<std::string> logs;
    std::vector<std::string> zips;
    for (const std::string& name : CLogArchiver::ListFolder(folder)) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (EndsWith(name, ".log"))
            logs.push_back(name);
        else if (EndsWith(name, ".log.zip"))
            zips.push_back(name);
    }

    const std::time_t now = ::time(nullptr) + static_cast<std::time_t>(job->clockShift);
    std::tm nowParts {};
    localtime_r(&now, &nowParts);
    auto ageOf = [&](const struct stat& st) { return static_cast<std::int64_t>(now) - st.st_mtime; };

    for (const std::string& name : logs) {
        if (ArchivePasses().Stopping())
            return 0;
        if (strcasecmp(name.c_str(), currentName.c_str()) == 0)
            continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        // Files only: folders, links and the like are passed over.
        if (!CLogArchiver::RegularFile(path, st))
            continue;
        const CHeldLogFile hold(path);
        if (!hold.Held())
            continue;  // a live log of some process
        const std::int64_t age = ageOf(st);
        if (CLogArchiver::Expired(age, job->keepDays)) {
            ::unlink(path.c_str());
            continue;
        }
        std::tm fileParts {};
        const std::time_t written = st.st_mtime;
        localtime_r(&written, &fileParts);
        if (job->archive == 0 || fileParts.tm_mday == nowParts.tm_mday || age < 480)
            continue;

        const CString widePath(platform::Utf8ToWide(path));
        CQorArchive archive(widePath + L".zip", CQorArchive::ARC_TYPE_ZIP, CString());
        CQorError result = archive.AddFile(widePath, CQorArchive::ARC_COMPRESSION_MAXIMUM, INFINITE);
        const CQorError closed = archive.Close();
        if (result.IsSuccess() && closed.IsSuccess())
            ::unlink(path.c_str());
        else
            CLogArchiver::DropPartialArchive(path + ".zip");
    }

    CLogArchiver::DeleteExpired(folder, zips, static_cast<std::int64_t>(now), job->keepDays);
    return 0;
}

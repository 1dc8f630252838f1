#include "corevalues/services/zunlogger.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include "platform/textconv.h"
#include "platform/winerror.h"

// ---------------------------------------------------------------- CZunLog

CZunLog::CZunLog() : m_targets(std::make_shared<const Targets>()) {}

CZunLog::~CZunLog() = default;

CZunLog* CZunLog::GetSingleton()
{
    // One reference held for the life of the module; loggers that outlive it
    // (static objects destroyed later) hold references of their own.
    static const boost::intrusive_ptr<CZunLog> instance(new CZunLog);
    return instance.get();
}

std::shared_ptr<const CZunLog::Targets> CZunLog::Snapshot() const
{
    return m_targets.load(std::memory_order_acquire);
}

template <class Change>
void CZunLog::Update(Change change)
{
    CSingleLock lock(&m_changeLock, TRUE);
    auto next = std::make_shared<Targets>(*Snapshot());
    change(*next);
    m_targets.store(std::shared_ptr<const Targets>(std::move(next)), std::memory_order_release);
}

CQorError CZunLog::LogInit(CString const&)
{
    return CQorErrorOKClass();
}

CQorError CZunLog::LogInit(CString const&, CString const&, int, int, DWORD)
{
    return CQorError(E_NOTIMPL);
}

CQorError CZunLog::Flush()
{
    const auto targets = Snapshot();
    CQorError result = CQorErrorOKClass();
    for (const CLOGGERPtr& sink : targets->sinks) {
        CQorError r = sink->Flush();
        if (!r.IsSuccess())
            result = r;
    }
    if (targets->binLog) {
        CQorError r = targets->binLog->Flush();
        if (!r.IsSuccess())
            result = r;
    }
    return result;
}

void CZunLog::SetForceFlush(BOOL force)
{
    const auto targets = Snapshot();
    for (const CLOGGERPtr& sink : targets->sinks)
        sink->SetForceFlush(force);
    if (targets->binLog)
        targets->binLog->SetForceFlush(force);
}

void CZunLog::MakeSync(DWORD timeoutMs)
{
    const auto targets = Snapshot();
    for (const CLOGGERPtr& sink : targets->sinks)
        sink->MakeSync(timeoutMs);
    if (targets->binLog)
        targets->binLog->MakeSync(timeoutMs);
}

CQorError CZunLog::MakeAsync()
{
    const auto targets = Snapshot();
    CQorError result = CQorErrorOKClass();
    for (const CLOGGERPtr& sink : targets->sinks) {
        CQorError r = sink->MakeAsync();
        if (!r.IsSuccess())
            result = r;
    }
    if (targets->binLog) {
        CQorError r = targets->binLog->MakeAsync();
        if (!r.IsSuccess())
            result = r;
    }
    return result;
}

BOOL CZunLog::SetArchiveSettings(int archive, int keepDays)
{
    const auto targets = Snapshot();
    BOOL changed = FALSE;
    for (const CLOGGERPtr& sink : targets->sinks)
        if (sink->SetArchiveSettings(archive, keepDays))
            changed = TRUE;
    if (targets->binLog && targets->binLog->SetArchiveSettings(archive, keepDays))
        changed = TRUE;
    return changed;
}

void CZunLog::AddSink(CLOGGER* sink)
{
    if (!sink)
        return;
    CLOGGERPtr held(sink);
    Update([&](Targets& t) { t.sinks.push_back(held); });
}

void CZunLog::SetBinLog(const boost::intrusive_ptr<CQorLog>& log)
{
    Update([&](Targets& t) { t.binLog = log; });
}

void CZunLog::Clear()
{
    // The sinks are released outside the change lock: a closing sink may log.
    std::shared_ptr<const Targets> old;
    {
        CSingleLock lock(&m_changeLock, TRUE);
        old = m_targets.exchange(std::make_shared<const Targets>(), std::memory_order_acq_rel);
    }
}

std::size_t CZunLog::GetSinkCount() const
{
    return Snapshot()->sinks.size();
}

boost::intrusive_ptr<CQorLog> CZunLog::GetBinLog() const
{
    return Snapshot()->binLog;
}

void CZunLog::LogInternal(CBasicLogLine&& line)
{
    const auto targets = Snapshot();
    const std::size_t count = targets->sinks.size();
    if (count == 0 && !targets->binLog)
        return;
    // Every receiver but the last gets a copy; the last takes the line itself.
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 1 == count && !targets->binLog)
            targets->sinks[i]->LogDirect(std::move(line));
        else
            targets->sinks[i]->LogDirect(CBasicLogLine(line));
    }
    if (targets->binLog)
        targets->binLog->LogDirect(std::move(line));
}

// ---------------------------------------------------------------- CZunLogable

CZunLogable::CZunLogable() : CLogWriter(FALSE)
{
    SetWriterLog(CZunLog::GetSingleton());
}

CZunLogable::CZunLogable(const CZunLogable& other) = default;

CZunLogable& CZunLogable::operator=(const CZunLogable& other) = default;

CZunLogable::~CZunLogable() = default;

// ---------------------------------------------------------------- CZunLogger

std::atomic<CZunLogger*> CZunLogger::m_pInstance{nullptr};
CCriticalSection CZunLogger::m_csInstance __attribute__((init_priority(200)));

CZunLogger::CZunLogger() = default;

CZunLogger::~CZunLogger()
{
    if (CZunLog* fanOut = FanOut())
        fanOut->Clear();
}

CZunLogger& CZunLogger::GetInstance()
{
    if (CZunLogger* instance = m_pInstance.load(std::memory_order_acquire))
        return *instance;
    CSingleLock lock(&m_csInstance, TRUE);
    if (CZunLogger* instance = m_pInstance.load(std::memory_order_relaxed))
        return *instance;
    auto* instance = new CZunLogger();
    instance->IncRefCount();
    m_pInstance.store(instance, std::memory_order_release);
    static const bool registered = (std::atexit(&CZunLogger::DestroySingleton), true);
    (void)registered;
    return *instance;
}

BOOL CZunLogger::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance.load(std::memory_order_relaxed) != nullptr ? TRUE : FALSE;
}

void CZunLogger::DestroySingleton()
{
    CZunLogger* instance = nullptr;
    {
        CSingleLock lock(&m_csInstance, TRUE);
        instance = m_pInstance.exchange(nullptr, std::memory_order_acq_rel);
    }
    // Released outside the lock: closing sinks may log through a new instance.
    if (instance)
        instance->DecRefCount();
}

CZunLog* CZunLogger::FanOut() const
{
    return dynamic_cast<CZunLog*>(GetWriterLog());
}

void CZunLogger::AddSink(CLOGGER* sink)
{
    if (CZunLog* fanOut = FanOut())
        fanOut->AddSink(sink);
}

void CZunLogger::SetBinLog(const boost::intrusive_ptr<CQorLog>& log)
{
    if (CZunLog* fanOut = FanOut())
        fanOut->SetBinLog(log);
}

void CZunLogger::Flush()
{
    if (CZunLog* fanOut = FanOut())
        fanOut->Flush();
}

// ---------------------------------------------------------------- CQorCLRLogWriter

CQorCLRLogWriter::CQorCLRLogWriter() = default;

CQorCLRLogWriter::~CQorCLRLogWriter()
{
    delete m_pWriter;
}

bool CQorCLRLogWriter::LogInit(const CString& folder, const CString& name, int autoArchive, int daysToDelete)
{
    boost::intrusive_ptr<CQorLog> log(new CQorLog(1, 0, 0, false));
    if (log->LogInit(folder, name, autoArchive, daysToDelete, 0xFFFFFFFF).IsFailed())
        return false;
    if (!m_pWriter)
        m_pWriter = new CLogWriter(FALSE);
    m_pWriter->SetWriterLog(log.get());
    return true;
}

CString CQorCLRLogWriter::GetLogWriterName()
{
    return m_pWriter ? m_pWriter->GetLogWriterName() : CString();
}

void CQorCLRLogWriter::SetLogWriterName(const CString& name)
{
    if (m_pWriter)
        m_pWriter->SetLogWriterName(name);
}

void CQorCLRLogWriter::LogDirect(const CString& source, const CString& function, DWORD level, const CString& message)
{
    if (m_pWriter)
        m_pWriter->LogDirect(source, function, level, message);
}

void CQorCLRLogWriter::LogDirect(const CString& function, DWORD level, const CString& message)
{
    if (m_pWriter)
        m_pWriter->LogDirect(function, level, message);
}

// ---------------------------------------------------------------- CDebugLogger

namespace {

std::atomic<CDebugLogger::Output> g_debugOutput{nullptr};

bool DebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    }
    return false;
}

void SendToDebugger(const CString& text)
{
    if (CDebugLogger::Output output = g_debugOutput.load()) {
        output(text);
        return;
    }
    if (!DebuggerAttached())
        return;
    const std::string bytes =
        platform::WideToUtf8(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

}  // namespace

void CDebugLogger::LogDirect(const CString& app, const CString& method, const CString& message)
{
    LogDirectImpl(app, method, message);
}

void CDebugLogger::LogDirect(const CString& message)
{
    LogDirectImpl(message);
}

void CDebugLogger::LogDirectImpl(const CString& app, const CString& method, const CString& message)
{
    CString text;
    text.Format(L"App: '%s', Method: '%s' - %s\n", app.GetString(), method.GetString(), message.GetString());
    SendToDebugger(text);
}

void CDebugLogger::LogDirectImpl(const CString& message)
{
    SendToDebugger(message);
}

void CDebugLogger::SetOutput(Output output)
{
    g_debugOutput.store(output);
}

// ---------------------------------------------------------------- CDllLister

void CDllLister::LogDllList(CLogWriter* writer)
{
    if (!writer)
        return;
    std::ifstream maps("/proc/self/maps");
    if (!maps)
        return;
    // Modules are the files mapped executable, each listed once, in the order
    // of their first mapping.
    std::set<std::string> seen;
    std::vector<std::string> modules;
    std::string line;
    while (std::getline(maps, line) && modules.size() < 1024) {
        // address perms offset dev inode path
        const std::size_t perms = line.find(' ');
        if (perms == std::string::npos || perms + 4 >= line.size() || line[perms + 3] != 'x')
            continue;
        const std::size_t path = line.find('/');
        if (path == std::string::npos)
            continue;
        std::string file = line.substr(path);
        if (file.size() > 10 && file.compare(file.size() - 10, 10, " (deleted)") == 0)
            file.resize(file.size() - 10);
        if (seen.insert(file).second)
            modules.push_back(file);
    }
    for (const std::string& module : modules) {
        CString message;
        message.Format(L"Module - '%s'", platform::Utf8ToWide(module).c_str());
        writer->LogDirect(L"CDllLister", L"CDllLister::LogDllList", LOG_LEVEL_INFO, message);
    }
}

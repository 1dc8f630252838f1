#include "sharedcore/entities/scheduledtasks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "sharedcore/framework/zunutils.h"

std::vector<int> QorParseDaysOfMonth(const CString& text)
{
    std::vector<int> days;
    int running = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c == L',') {
            days.push_back(running);
            running = 0;
        } else if (c >= L'0' && c <= L'9') {
            running = running * 10 + (c - L'0');
        }
        // Other characters are skipped rather than folded into the number.
    }
    if (running > 0)
        days.push_back(running);
    return days;
}

CQorScheduledTask::CQorScheduledTask()
    : m_start(GetINVALID_TIME()), m_end(GetINVALID_TIME()), m_lastExecuted(GetINVALID_TIME()),
      m_nextExecution(GetINVALID_TIME())
{
}

void CQorScheduledTask::SetTimeNextExecution(const CQorTime& t)
{
    if (m_end.IsValid() && t >= m_end) {
        m_nextExecution = GetINVALID_TIME();
        m_active = 0;
    } else {
        m_nextExecution = t;
    }
}

bool CQorScheduledTask::operator==(const CQorScheduledTask& o) const
{
    if (this == &o)
        return true;
    if (m_params.size() != o.m_params.size())
        return false;
    for (std::size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].first.Compare(o.m_params[i].first.GetString()) != 0 ||
            m_params[i].second.Compare(o.m_params[i].second.GetString()) != 0)
            return false;
    return m_id == o.m_id && m_supervisorID == o.m_supervisorID && m_active == o.m_active && m_start == o.m_start &&
           m_end == o.m_end && m_retry == o.m_retry && m_lastExecuted == o.m_lastExecuted &&
           m_nextExecution == o.m_nextExecution && m_recurType == o.m_recurType && m_daysCount == o.m_daysCount &&
           m_weekdays == o.m_weekdays && m_months == o.m_months &&
           m_daysOfMonth.CompareNoCase(o.m_daysOfMonth.GetString()) == 0 && m_repeat == o.m_repeat &&
           m_repeatMinutes == o.m_repeatMinutes && m_repeatHours == o.m_repeatHours && m_basicTask == o.m_basicTask;
}

namespace {

bool IsLastDayOfMonth(const CQorTime& t)
{
    CQorTime next = t;
    next.AddDays(1);
    return next.GetMonth() != t.GetMonth();
}

}  // namespace

CQorTime CQorScheduledTask::ComputeDayStartNextExecution(const CQorTime& t) const
{
    CQorTime cur = m_start;
    if (m_repeat) {
        cur = m_start.GetDate();
        cur.AddDays(1);
        cur.AddSeconds(-1);
    }
    if (m_recurType == SCHEDULED_TASK_RECUR_DAILY) {
        while (cur < t)
            cur.AddDays(static_cast<int>(m_daysCount));
        return cur;
    }
    if (m_recurType == SCHEDULED_TASK_RECUR_WEEKLY) {
        // Bit 0 is Sunday. A mask without any weekday counts as none given.
        unsigned int mask = m_weekdays & 0x7F;
        if (mask == 0)
            mask = 1u << (m_start.GetDayOfWeek() - 1);
        while (cur < t) {
            do
                cur.AddDays(1);
            while ((mask & (1u << (cur.GetDayOfWeek() - 1))) == 0);
        }
        return cur;
    }
    std::vector<int> days = QorParseDaysOfMonth(m_daysOfMonth);
    if (days.empty())
        days.push_back(m_start.GetDay());
    unsigned int months = m_months;
    if (months == 0)
        months = 1u << (cur.GetMonth() - 1);
    for (;;) {
        if (cur.GetYear() >= t.GetYear() + 3)
            return cur;
        const bool monthOk = (months & (1u << (cur.GetMonth() - 1))) != 0;
        if (cur >= t && monthOk) {
            const int day = cur.GetDay();
            for (int d : days)
                if (d == day)
                    return cur;
            if (IsLastDayOfMonth(cur))
                for (int d : days)
                    if (d >= day && d <= 31)
                        return cur;
        }
        cur.AddDays(1);
    }
}

void CQorScheduledTask::ComputeTimeNextExecution(CQorTime t)
{
    for (;;) {
        if (!m_active || !m_start.IsValid()) {
            SetTimeNextExecution(GetINVALID_TIME());
            return;
        }
        if (m_end.IsValid() && t > m_end) {
            m_nextExecution = GetINVALID_TIME();
            m_active = 0;
            return;
        }
        const CQorTime day = ComputeDayStartNextExecution(t);
        CQorTime c(day.GetYear(), day.GetMonth(), day.GetDay(), m_start.GetHour(), m_start.GetMinute(),
                   m_start.GetSecond());
        if (!m_repeat) {
            SetTimeNextExecution(c);
            return;
        }
        const int window = m_repeatHours * 3600;
        CQorTime previousEnd = c;
        previousEnd.AddDays(-1);
        previousEnd.AddSeconds(window);
        if (t < previousEnd)
            c.AddDays(-1);
        CQorTime w = c;
        w.AddSeconds(window);
        while (c < t && !(c > w))
            c.AddSeconds(m_repeatMinutes * 60);
        if (!(c > w)) {
            SetTimeNextExecution(c);
            return;
        }
        CQorTime horizon = CQorTime::GetCurrentTime();
        horizon.AddMonths(24);
        if (c >= horizon) {
            SetTimeNextExecution(c);
            return;
        }
        t = c.GetDate();
        t.AddDays(1);
    }
}

std::wstring CQorScheduledTask::GetScheduleUpdateSql() const
{
    return L"update scheduledtasks set IsActive=" + std::to_wstring(m_active) +
           L",TimeLastExecuted=" + CUtils::GetDBTimeStringW(m_lastExecuted) +
           L",TimeNextExecution=" + CUtils::GetDBTimeStringW(m_nextExecution) + L" where ScheduleID=" +
           std::to_wstring(m_id);
}

void CQorScheduledTask::UpdateTaskExectionSchedule() const
{
    CZunUtils::DbWrite(std::vector<std::wstring>{GetScheduleUpdateSql()});
}

bool CQorScheduledTask::BuildCommand(const CSharedEmailAccounts& accounts, const CQorBasicTask& basic,
                                     CString& program, std::vector<CString>& arguments, CString& password) const
{
    program.Empty();
    password.Empty();
    arguments.clear();
    const CQorEmailAccount* account = nullptr;
    CQorEmailAccount found;
    for (const auto& [name, value] : m_params) {
        if (name.CompareNoCase(L"Script") == 0)
            program = value;
        else if (name.CompareNoCase(L"SharedEmail") == 0)
            accounts.for_each([&](int, const CQorEmailAccount& a) {
                if (a.GetName().CompareNoCase(value.GetString()) == 0) {
                    found = a;
                    account = &found;
                }
            });
    }
    if (account != nullptr) {
        CString port;
        port.Format(L"%u", account->GetPort());
        arguments.push_back(L"/MailServer:" + account->GetServerName());
        arguments.push_back(L"/MailPort:" + port);
        arguments.push_back(L"/MailUser:" + account->GetUserName());
        arguments.push_back(L"/MailFrom:" + account->GetMessageFrom());
        password = account->GetPasswordDecrypted();
    }
    const std::vector<CQorTaskParamDesc>& kinds = basic.GetArrParams();
    for (std::size_t i = 0; i < m_params.size() && i < kinds.size(); ++i) {
        const CString& kind = kinds[i].ParamDesc;
        const auto& [name, value] = m_params[i];
        CString piece = L"/" + name + L":";
        if (kind == L"TimeSpan") {
            const int hours = static_cast<int>(std::wcstol(value.GetString(), nullptr, 10));
            const int minutes = static_cast<int>(std::wcstol(value.Right(2).GetString(), nullptr, 10));
            CString seconds;
            seconds.Format(L"%d", hours * 3600 + minutes * 60);
            piece += seconds;
        } else {
            // One element per parameter: quotes, blanks and separators in a
            // value reach the program as they are.
            piece += value;
        }
        arguments.push_back(piece);
    }
    return true;
}

namespace {

// The password in a file only this user can read; the program is told its
// path and deletes it after reading.
CString WritePrivateFile(const CString& text)
{
    const CStringA folder = CUtils::StringtoUTF8(CUtils::GetTempFolder());
    std::string path = std::string(folder.GetString());
    if (path.empty() || path.back() != '/')
        path += '/';
    path += "qor-task-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return CString();
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    const CStringA bytes = CUtils::StringtoUTF8(text);
    const bool ok = ::write(fd, bytes.GetString(), static_cast<size_t>(bytes.GetLength())) == bytes.GetLength();
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        return CString();
    }
    return CUtils::StringfromUTF8(CStringA(path.c_str()));
}

void LogStartFailure(const CQorError& e)
{
    CString line;
    line.Format(L"Program start error (%s)", e.GetDisplayName().GetString());
    CZunLogger::GetInstance().LogDirect(L"CQorScheduledTask::Execute", 4, line);
}

}  // namespace

int CQorScheduledTask::Execute(CSharedEmailAccounts accounts, CQorBasicTasks basicTasks)
{
    auto basic = basicTasks.find(m_basicTask);
    if (!basic)
        return 0;
    CString program, password;
    std::vector<CString> arguments;
    BuildCommand(accounts, *basic, program, arguments, password);
    CString passwordFile;
    if (!password.IsEmpty()) {
        passwordFile = WritePrivateFile(password);
        if (passwordFile.IsEmpty()) {
            LogStartFailure(CQorError(L"The mail password could not be handed over"));
            return 0;
        }
        arguments.insert(arguments.begin() + 3, L"/MailPasswordFile:" + passwordFile);
    }
    CArray<CString> args;
    for (const CString& a : arguments)
        args.Add(a);
    DWORD pid = 0;
    CQorError e = CUtils::CheckFileExists(program) ? CUtils::StartProcess(program, args, pid)
                                                   : CQorError(static_cast<long>(ERROR_FILE_NOT_FOUND));
    if (e.IsFailed()) {
        if (!passwordFile.IsEmpty())
            ::unlink(CUtils::StringtoUTF8(passwordFile).GetString());
        LogStartFailure(e);
        return 0;
    }
    m_lastExecuted = CQorTime::GetCurrentTime();
    ComputeTimeNextExecution(CQorTime::GetCurrentTime());
    UpdateTaskExectionSchedule();
    return 1;
}

// Scheduled tasks: the clamped setters, the next run for every recurrence
// rule (the worked cases), the schedule statement, and the start of a real
// program whose parameters arrive one per argument, the mail password
// never on the command line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "baselib/sysinfo/utils.h"
#include "sharedcore/entities/scheduledtasks.h"

namespace {

CQorTime At(int y, int m, int d, int h, int min, int s = 0)
{
    return CQorTime(y, m, d, h, min, s);
}

CQorScheduledTask Task(SCHEDULED_TASK_RECUR_TYPE type, const CQorTime& start)
{
    CQorScheduledTask t;
    t.SetRecurType(type);
    t.SetStartTime(start);
    return t;
}

CQorTime Next(CQorScheduledTask t, const CQorTime& reference)
{
    t.ComputeTimeNextExecution(reference);
    return t.GetTimeNextExecution();
}

}  // namespace

TEST(ScheduledTasks, DefaultsAndClamps)
{
    CQorScheduledTask t;
    EXPECT_EQ(t.GetID(), -1);
    EXPECT_EQ(t.GetIsActive(), 1);
    EXPECT_FALSE(t.GetStartTime().IsValid());
    t.ComputeTimeNextExecution(CQorTime::GetCurrentTime());
    EXPECT_FALSE(t.GetTimeNextExecution().IsValid());
    t.SetRecurDaysCount(0);
    EXPECT_EQ(t.GetRecurDaysCount(), 1u);
    t.SetRecurDaysCount(9);
    EXPECT_EQ(t.GetRecurDaysCount(), 7u);
    t.SetRepeatCountMinutes(3);
    EXPECT_EQ(t.GetRepeatCountMinutes(), 5);
    t.SetRepeatCountMinutes(75);
    EXPECT_EQ(t.GetRepeatCountMinutes(), 60);
    t.SetRepeatDurationHours(0);
    EXPECT_EQ(t.GetRepeatDurationHours(), 1);
    EXPECT_EQ(QorParseDaysOfMonth(L"1,,15,"), (std::vector<int>{1, 0, 15}));

    t.SetID(7);
    const std::wstring sql = t.GetScheduleUpdateSql();
    EXPECT_EQ(sql.rfind(L"update ", 0), 0u);
    EXPECT_NE(sql.find(L" where ScheduleID=7"), std::wstring::npos);
}

TEST(ScheduledTasks, NextExecutionByRule)
{
    // 2027-03-01 is a Monday.
    CQorScheduledTask every2 = Task(SCHEDULED_TASK_RECUR_DAILY, At(2027, 3, 1, 10, 0));
    every2.SetRecurDaysCount(2);
    CQorScheduledTask weekly = Task(SCHEDULED_TASK_RECUR_WEEKLY, At(2027, 3, 1, 9, 0));
    weekly.SetRecurDaysOfWeek((1u << 1) | (1u << 4));
    CQorScheduledTask weeklyNoMask = Task(SCHEDULED_TASK_RECUR_WEEKLY, At(2027, 3, 1, 9, 0));
    CQorScheduledTask last = Task(SCHEDULED_TASK_RECUR_MONTHLY, At(2027, 1, 31, 6, 0));
    last.SetStrRecurDaysOfMonth(L"31");
    last.SetRecurMonths(0xFFF);
    CQorScheduledTask march = Task(SCHEDULED_TASK_RECUR_MONTHLY, At(2027, 3, 5, 6, 0));
    march.SetStrRecurDaysOfMonth(L"1,15");
    CQorScheduledTask window = Task(SCHEDULED_TASK_RECUR_DAILY, At(2027, 3, 1, 8, 0));
    window.SetRepeat(1);
    window.SetRepeatDurationHours(2);
    window.SetRepeatCountMinutes(30);
    CQorScheduledTask night = Task(SCHEDULED_TASK_RECUR_DAILY, At(2027, 3, 1, 22, 0));
    night.SetRepeat(1);
    night.SetRepeatDurationHours(4);
    night.SetRepeatCountMinutes(60);

    struct Case
    {
        const char* what;
        const CQorScheduledTask* task;
        CQorTime reference;
        CQorTime expected;
    };
    const Case cases[] = {
        {"every 2 days, after the hour", &every2, At(2027, 3, 3, 11, 0), At(2027, 3, 5, 10, 0)},
        {"every 2 days, before the hour", &every2, At(2027, 3, 3, 9, 0), At(2027, 3, 3, 10, 0)},
        {"Monday and Thursday, from Tuesday", &weekly, At(2027, 3, 2, 12, 0), At(2027, 3, 4, 9, 0)},
        {"no weekday given: the start's", &weeklyNoMask, At(2027, 3, 2, 12, 0), At(2027, 3, 8, 9, 0)},
        {"day 31 in a 30-day month", &last, At(2027, 4, 2, 0, 0), At(2027, 4, 30, 6, 0)},
        {"day 31 in February", &last, At(2027, 2, 2, 0, 0), At(2027, 2, 28, 6, 0)},
        {"days 1 and 15 of the start's month", &march, At(2027, 3, 6, 0, 0), At(2027, 3, 15, 6, 0)},
        {"inside the window", &window, At(2027, 3, 2, 8, 40), At(2027, 3, 2, 9, 0)},
        {"after the window", &window, At(2027, 3, 2, 10, 1), At(2027, 3, 3, 8, 0)},
        {"the previous night's window", &night, At(2027, 3, 3, 1, 30), At(2027, 3, 3, 2, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Next(*c.task, c.reference).GetTime(), c.expected.GetTime()) << c.what;

    // A next run at the end time ends the task; a reference equal to the
    // end time does not by itself.
    CQorScheduledTask ending = every2;
    ending.SetEndTime(At(2027, 3, 5, 10, 0));
    ending.ComputeTimeNextExecution(At(2027, 3, 3, 11, 0));
    EXPECT_EQ(ending.GetIsActive(), 0);
    EXPECT_FALSE(ending.GetTimeNextExecution().IsValid());
}

TEST(ScheduledTasks, ProgramGetsOneArgumentPerParameter)
{
    char folderTemplate[] = "/tmp/qor-tasks-XXXXXX";
    ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const std::string script = folder + "/task.sh";
    const std::string out = folder + "/args.txt";
    {
        std::ofstream f(script);
        f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << out << ".part\n"
          << "mv " << out << ".part " << out << "\n";
    }
    ::chmod(script.c_str(), 0700);

    CQorBasicTask basic;
    basic.SetID(3);
    basic.SetArrParams({{L"Script", L"Script", L"BrowseFile"},
                        {L"Wait", L"Wait", L"TimeSpan"},
                        {L"Note", L"Note", L"String"},
                        {L"Mail", L"SharedEmail", L"SharedEmail"}});
    CQorBasicTasks basics;
    basics.insert_or_assign(3, basic);
    CSharedEmailAccounts accounts;
    CQorEmailAccount account;
    account.SetID(1);
    account.SetName(L"Reports");
    account.SetServerName(L"smtp.example");
    account.SetPort(25);
    account.SetUserName(L"bot");
    account.SetPassword(L"s3cret \"x\"");
    account.SetMessageFrom(L"bot@example");
    accounts.insert_or_assign(1, account);

    CQorScheduledTask task = Task(SCHEDULED_TASK_RECUR_DAILY, At(2027, 3, 1, 10, 0));
    task.SetBasicTaskID(3);
    task.SetTaskParams({{L"Script", CUtils::StringfromUTF8(CStringA(script.c_str()))},
                        {L"Wait", L"01:30"},
                        {L"Note", L"say \"hi\" & bye; $(rm -rf x)"},
                        {L"SharedEmail", L"reports"}});
    ASSERT_EQ(task.Execute(accounts, basics), 1);
    EXPECT_TRUE(task.GetTimeLastExecuted().IsValid());

    std::string text;
    for (int i = 0; i < 500 && text.empty(); ++i) {
        std::ifstream in(out);
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
        if (text.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> args;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        args.push_back(line);
    ASSERT_EQ(args.size(), 9u) << text;
    EXPECT_EQ(args[0], "/MailServer:smtp.example");
    EXPECT_EQ(args[3].rfind("/MailPasswordFile:", 0), 0u);
    EXPECT_EQ(args[5], "/Script:" + script);
    EXPECT_EQ(args[6], "/Wait:5400");
    EXPECT_EQ(args[7], "/Note:say \"hi\" & bye; $(rm -rf x)");
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << "the password never rides on the command line";
    const std::string passwordFile = args[3].substr(std::string("/MailPasswordFile:").size());
    struct stat st {};
    ASSERT_EQ(::stat(passwordFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream pw(passwordFile);
    std::string stored;
    std::getline(pw, stored);
    EXPECT_EQ(stored, "s3cret \"x\"");
    ::unlink(passwordFile.c_str());

    // A program that is not there: failure, and the run stays due.
    CQorScheduledTask missing = task;
    missing.SetTaskParams({{L"Script", L"/nonexistent/program"}});
    missing.SetTimeLastExecuted(GetINVALID_TIME());
    EXPECT_EQ(missing.Execute(accounts, basics), 0);
    EXPECT_FALSE(missing.GetTimeLastExecuted().IsValid());
    CQorScheduledTask unknown = task;
    unknown.SetBasicTaskID(99);
    EXPECT_EQ(unknown.Execute(accounts, basics), 0);
    std::system(("rm -rf " + folder).c_str());
}

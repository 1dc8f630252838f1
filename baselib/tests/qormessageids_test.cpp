// The message-id registry: names of the base library, replacement, the
// singleton's life, and lookups while other threads register.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qormessageids.h"

namespace {

TEST(QorMessageIDs, BaseLibraryNamesAreRegisteredAtLoad)
{
    const std::pair<UINT, const wchar_t*> expected[] = {
        {1000000, L"MMID_JUMPSTATE"},
        {1000001, L"MMID_TIMER_ELLAPSED"},
        {1000002, L"MMID_TASK_PROGRESS_PREPARE"},
        {1000003, L"MMID_TASK_PROGRESS_START"},
        {1000004, L"MMID_TASK_PROGRESS_END"},
        {1000005, L"MMID_TASK_PROGRESS_SETSTEP"},
        {1000006, L"MMID_TASK_PROGRESS_STAT"},
        {1000007, L"MMID_TASK_PROGRESS_DESTROY"},
        {1000008, L"MMID_TASK_PROGRESS_WARNING"},
        {1000020, L"MMID_TRAY_ICON_EVENT"},
        {1000030, L"MMID_TRAY_ICON_SESSION_ENDING"},
        {1000040, L"MMID_EMAIL_ENGINE_INIT"},
        {1000041, L"MMID_EMAIL_ENGINE_EXIT"},
        {1000042, L"MMID_EMAIL_SEND_MESSAGE"},
        {1000050, L"MMID_RETARGET_GENERIC"},
        {1000100, L"MMID_COMMAND_T"},
        {1000200, L"CMD_LOG_TEXT_FILE_ASYNC_WRITE"},
    };
    CQorMessageIDs& ids = CQorMessageIDs::GetInstance();
    for (const auto& [id, name] : expected)
        EXPECT_EQ(ids.GetMessageDescription(id), CString(name)) << id;
    EXPECT_EQ(ids.GetMessageDescription(1234), CString(L"1234"));
    EXPECT_EQ(ids.GetMessageDescription(1000009), CString(L"1000009"));
    // Unnamed ids print as Windows' %d does.
    EXPECT_EQ(ids.GetMessageDescription(0xFFFFFFFFu), CString(L"-1"));
}

TEST(QorMessageIDs, ASecondRegistrationReplacesTheName)
{
    CQorMessageIDs& ids = CQorMessageIDs::GetInstance();
    ids.RegisterMessageName(MMID_TIMER_ELLAPSED, L"TIMER_RENAMED");
    EXPECT_EQ(ids.GetMessageDescription(MMID_TIMER_ELLAPSED), CString(L"TIMER_RENAMED"));
    ids.RegisterMessageName(MMID_TIMER_ELLAPSED, L"MMID_TIMER_ELLAPSED");
    EXPECT_EQ(ids.GetMessageDescription(MMID_TIMER_ELLAPSED), CString(L"MMID_TIMER_ELLAPSED"));
}

TEST(QorMessageIDs, DestroyingTheSingletonStartsAnEmptyRegistry)
{
    CQorMessageIDs::GetInstance();
    EXPECT_TRUE(CQorMessageIDs::IsCreated());
    CQorMessageIDs::DestroySingleton();
    EXPECT_FALSE(CQorMessageIDs::IsCreated());
    CQorMessageIDs::DestroySingleton();  // a second time does nothing
    EXPECT_FALSE(CQorMessageIDs::IsCreated());

    // A holder of its own reference keeps the old registry alive.
    boost::intrusive_ptr<CQorMessageIDs> old(&CQorMessageIDs::GetInstance());
    EXPECT_TRUE(CQorMessageIDs::IsCreated());
    EXPECT_EQ(old->GetMessageDescription(MMID_TIMER_ELLAPSED), CString(L"1000001"));
    old->RegisterMessageName(77, L"SEVENTY_SEVEN");
    CQorMessageIDs::DestroySingleton();
    EXPECT_EQ(old->GetMessageDescription(77), CString(L"SEVENTY_SEVEN"));
    EXPECT_EQ(old->GetRefCount(), 1);
    old.reset();

    EXPECT_EQ(CQorMessageIDs::GetInstance().GetMessageDescription(77), CString(L"77"));
    RegisterBaseLibraryMessageNames();
    EXPECT_EQ(CQorMessageIDs::GetInstance().GetMessageDescription(MMID_TIMER_ELLAPSED),
              CString(L"MMID_TIMER_ELLAPSED"));
}

TEST(QorMessageIDs, LookupsWhileOtherThreadsRegister)
{
    CQorMessageIDs& ids = CQorMessageIDs::GetInstance();
    constexpr UINT kBase = 1900000;
    constexpr int kWriters = 4;
    constexpr UINT kPerWriter = 2000;
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};

    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            while (!done.load()) {
                for (UINT id = kBase; id < kBase + kWriters * kPerWriter; id += 97) {
                    const CString text = ids.GetMessageDescription(id);
                    CString number;
                    number.Format(L"%d", id);
                    CString name;
                    name.Format(L"ID_%u", id);
                    if (text != number && text != name)
                        ++badReads;
                }
                if (ids.GetMessageDescription(MMID_COMMAND_T) != CString(L"MMID_COMMAND_T"))
                    ++badReads;
            }
        });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (UINT i = 0; i < kPerWriter; ++i) {
                const UINT id = kBase + static_cast<UINT>(w) * kPerWriter + i;
                CString name;
                name.Format(L"ID_%u", id);
                ids.RegisterMessageName(id, name);
            }
        });
    for (auto& t : writers)
        t.join();
    done = true;
    for (auto& t : readers)
        t.join();

    EXPECT_EQ(badReads.load(), 0);
    for (UINT id = kBase; id < kBase + kWriters * kPerWriter; ++id) {
        CString name;
        name.Format(L"ID_%u", id);
        ASSERT_EQ(ids.GetMessageDescription(id), name);
    }
}

}  // namespace

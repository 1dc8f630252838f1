// The path check pool: one check per path at a time however many ask, list
// checks answered once in completion order, and shut-down dropping what is
// pending while a later check still gets an answer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "sharedcore/recording/pathdataworkpool.h"
#include "sharedcore/tests/recordingtest.h"

using qortest::GatedPath;
using qortest::WaitFor;

namespace {

struct Calls {
    std::mutex lock;
    std::vector<std::pair<int, DWORD>> seen;  // caller, free MB seen
    void Add(int caller, const CRecPathData& checked)
    {
        std::lock_guard guard(lock);
        seen.emplace_back(caller, checked.GetPathInfo().m_availableMB);
    }
    std::size_t Count()
    {
        std::lock_guard guard(lock);
        return seen.size();
    }
};

}  // namespace

TEST(PathDataWorkPool, RequestsForARunningCheckJoinIt)
{
    auto path = std::make_shared<GatedPath>(L"join", false);
    path->SetState(1, 1, 700);
    Calls calls;
    CPathDataWorkPool::Check(CRecPathData(path), [&](const CRecPathData& c) { calls.Add(1, c); });
    ASSERT_TRUE(WaitFor([&] { return path->Started() == 1; }));
    CPathDataWorkPool::Check(CRecPathData(path), [&](const CRecPathData& c) { calls.Add(2, c); });
    path->Open();
    ASSERT_TRUE(WaitFor([&] { return calls.Count() == 2; }));
    EXPECT_EQ(1, path->Started());
    EXPECT_EQ(1, calls.seen[0].first);
    EXPECT_EQ(2, calls.seen[1].first);
    EXPECT_EQ(700u, calls.seen[0].second);
    EXPECT_EQ(700u, calls.seen[1].second);

    // Once answered, a new request checks again.
    CRecPathData again(path);
    CPathDataWorkPool::Check(again);
    EXPECT_EQ(2, path->Started());
    EXPECT_EQ(700, again.GetPathFreeSpaceMB());

    // Records without a path share the key "Empty path" and come back zero.
    CRecPathData empty;
    CPathDataWorkPool::Check(empty);
    EXPECT_EQ(CPathInfo(), empty.GetPathInfo());
}

TEST(PathDataWorkPool, ListResultsComeInCompletionOrder)
{
    std::shared_ptr<GatedPath> paths[3] = {std::make_shared<GatedPath>(L"first", false),
                                           std::make_shared<GatedPath>(L"second", false),
                                           std::make_shared<GatedPath>(L"third", false)};
    CRecPathDataArray list;
    for (int i = 0; i < 3; ++i) {
        paths[i]->SetState(1, 1, static_cast<DWORD>(i + 1));
        list.Add(paths[i]);
    }
    list.Add(paths[0]);  // the same path twice joins the running check
    std::atomic<int> answers{0};
    CRecPathDataArray results;
    CPathDataWorkPool::Check(list, [&](const CRecPathDataArray& checked) {
        results = checked;
        ++answers;
    });
    // A single request joined after the list's is answered after it, so its
    // answer shows that the list has taken that result.
    for (int index : {2, 0, 1}) {
        std::atomic<bool> seen{false};
        CPathDataWorkPool::Check(CRecPathData(paths[index]), [&](const CRecPathData&) { seen = true; });
        paths[index]->Open();
        ASSERT_TRUE(WaitFor([&] { return seen.load(); }));
    }
    ASSERT_EQ(1, answers.load());
    ASSERT_EQ(4, results.GetSize());
    EXPECT_EQ(CString(L"third"), results[0].GetDisplay());
    EXPECT_EQ(CString(L"first"), results[1].GetDisplay());
    EXPECT_EQ(CString(L"first"), results[2].GetDisplay());
    EXPECT_EQ(CString(L"second"), results[3].GetDisplay());
    for (auto& path : paths)
        EXPECT_EQ(1, path->Started());

    // Empty lists: never answered asynchronously, at once synchronously.
    CPathDataWorkPool::Check(CRecPathDataArray(), [&](const CRecPathDataArray&) { ++answers; });
    CRecPathDataArray none;
    CPathDataWorkPool::Check(none);
    EXPECT_EQ(0, none.GetSize());

    CRecPathDataArray sync;
    sync.Add(std::make_shared<GatedPath>(L"a"));
    sync.Add(std::make_shared<GatedPath>(L"b"));
    sync.RefreshPathData();
    EXPECT_EQ(2, sync.GetSize());
    EXPECT_EQ(1, answers.load());
}

TEST(PathDataWorkPool, DestroyDropsPendingChecksAndALaterCheckMakesANewPool)
{
    auto stuck = std::make_shared<GatedPath>(L"stuck", false);
    std::atomic<bool> called{false};
    CPathDataWorkPool::Check(CRecPathData(stuck), [&](const CRecPathData&) { called = true; });
    ASSERT_TRUE(WaitFor([&] { return stuck->Started() == 1; }));
    CPathDataWorkPool::Destroy();  // waits its bounded time for the stuck thread
    stuck->Open();
    ASSERT_TRUE(WaitFor([&] { return stuck->Finished() == 1; }));

    auto fresh = std::make_shared<GatedPath>(L"fresh");
    fresh->SetState(1, 0, 0);
    CRecPathData record(fresh);
    CPathDataWorkPool::Check(record);
    EXPECT_TRUE(record.IsReadable());
    EXPECT_FALSE(called.load());
}

// A path that does not answer (a dead share) holds only its own check:
// checks of other paths are answered meanwhile.
TEST(PathDataWorkPool, ADeadPathDoesNotHoldUpTheOthers)
{
    auto dead = std::make_shared<GatedPath>(L"dead", false);
    std::atomic<bool> deadAnswered{false};
    CPathDataWorkPool::Check(CRecPathData(dead), [&](const CRecPathData&) { deadAnswered = true; });
    ASSERT_TRUE(WaitFor([&] { return dead->Started() == 1; }));
    for (int i = 0; i < 20; ++i) {
        auto alive = std::make_shared<GatedPath>(CString(L"alive") + CString(std::to_wstring(i).c_str()));
        alive->SetState(1, 1, static_cast<DWORD>(i));
        CRecPathData record(alive);
        CPathDataWorkPool::Check(record);
        EXPECT_EQ(i, record.GetPathFreeSpaceMB());
    }
    EXPECT_FALSE(deadAnswered.load());
    dead->Open();
    EXPECT_TRUE(WaitFor([&] { return deadAnswered.load(); }));
}

TEST(PathDataWorkPool, HasTwoThreadsPerProcessor)
{
    CPathDataWorkPool pool;
    const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    EXPECT_EQ(2 * processors, pool.GetThreadCount());
}

#include "baselib/runtime/referencecount.h"

#include <atomic>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include "platform/cstring.h"

namespace {

// Counts destructions so a test sees exactly when (and how often) the
// counting base deleted an object.
struct Tracked : CGenericData {
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    Tracked(const Tracked&) = default;
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() override { ++*m_deaths; }
    LONG DropWithoutDelete() { return InternalDecRefCount(); }
    int* m_deaths;
};

// A command-target-like counted class and a payload at once: two paths to
// the one virtual CReferenceCount.
struct TargetLike : virtual CReferenceCount {
    ~TargetLike() override = default;
};
struct TargetAndPayload : TargetLike, CGenericData {
    explicit TargetAndPayload(int* deaths) : m_deaths(deaths) {}
    ~TargetAndPayload() override { ++*m_deaths; }
    int* m_deaths;
};

// Sees every reference any intrusive_ptr takes or drops.
struct Observed : CGenericData {
    void IncRefCount() override
    {
        ++m_incs;
        CGenericData::IncRefCount();
    }
    LONG DecRefCount() override
    {
        ++*m_decs;
        return CGenericData::DecRefCount();
    }
    int m_incs = 0;
    int* m_decs = nullptr;
};

TEST(ReferenceCount, NewObjectStaysAtZeroAndIsNotDeleted)
{
    int deaths = 0;
    auto* p = new Tracked(&deaths);
    EXPECT_EQ(p->GetRefCount(), 0);
    EXPECT_EQ(deaths, 0);
    delete p;
    EXPECT_EQ(deaths, 1);
}

TEST(ReferenceCount, CountIsNeverCopiedOrAssigned)
{
    int deaths = 0;
    boost::intrusive_ptr<Tracked> a(new Tracked(&deaths));
    boost::intrusive_ptr<Tracked> a2 = a;
    ASSERT_EQ(a->GetRefCount(), 2);

    boost::intrusive_ptr<Tracked> copy(new Tracked(*a));
    EXPECT_EQ(copy->GetRefCount(), 1);  // only the new pointer's reference

    *copy = *a;  // assignment leaves both counts alone
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(a->GetRefCount(), 2);

    a.reset();
    a2.reset();
    copy.reset();
    EXPECT_EQ(deaths, 2);
}

TEST(ReferenceCount, LastPointerDeletesExactlyOnce)
{
    int deaths = 0;
    {
        boost::intrusive_ptr<Tracked> p(new Tracked(&deaths));
        EXPECT_EQ(p->GetRefCount(), 1);
        {
            boost::intrusive_ptr<CGenericData> q = p;
            EXPECT_EQ(p->GetRefCount(), 2);
        }
        EXPECT_EQ(p->GetRefCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(ReferenceCount, InternalDecrementNeverDeletes)
{
    int deaths = 0;
    auto* p = new Tracked(&deaths);
    p->IncRefCount();
    EXPECT_EQ(p->DropWithoutDelete(), 0);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->GetRefCount(), 0);
    delete p;
}

TEST(ReferenceCount, TwoPathsShareOneCount)
{
    int deaths = 0;
    auto* raw = new TargetAndPayload(&deaths);
    {
        boost::intrusive_ptr<TargetLike> asTarget(raw);
        boost::intrusive_ptr<CGenericData> asPayload(raw);
        EXPECT_EQ(raw->GetRefCount(), 2);
        EXPECT_EQ(asTarget->GetRefCount(), 2);
        EXPECT_EQ(asPayload->GetRefCount(), 2);
        // The receiver of a payload gets its own type back at run time.
        EXPECT_EQ(dynamic_cast<TargetLike*>(asPayload.get()), asTarget.get());
        asTarget.reset();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(asPayload->GetRefCount(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(ReferenceCount, OverridesSeeEveryIntrusivePointerStep)
{
    int decs = 0;
    auto* p = new Observed;
    p->m_decs = &decs;
    {
        boost::intrusive_ptr<Observed> a(p);
        boost::intrusive_ptr<CReferenceCount> b(a);
        boost::intrusive_ptr<CGenericData> c(p);
        EXPECT_EQ(p->m_incs, 3);
    }
    EXPECT_EQ(decs, 3);  // the third release deleted it
}

TEST(ReferenceCount, PointersCopiedAndDroppedOnManyThreads)
{
    int deaths = 0;
    boost::intrusive_ptr<Tracked> shared(new Tracked(&deaths));
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([shared] {
            for (int i = 0; i < kRounds; ++i) {
                boost::intrusive_ptr<CGenericData> copy(shared);
                boost::intrusive_ptr<CReferenceCount> again(copy);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(deaths, 0);
    shared.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(ReferenceCount, LastReleaseOnAnotherThreadDeletes)
{
    std::atomic<int> deathsOnWorker{0};
    int deaths = 0;
    boost::intrusive_ptr<Tracked> p(new Tracked(&deaths));
    std::thread worker([q = std::move(p), &deathsOnWorker, &deaths]() mutable {
        q.reset();
        deathsOnWorker = deaths;
    });
    worker.join();
    EXPECT_EQ(deathsOnWorker.load(), 1);
}

TEST(GenericData, WrapsOneValueAndCastsBack)
{
    boost::intrusive_ptr<CGenericData> payload(new CGenericDataT<CString>(CString(L"queued text")));
    auto* text = dynamic_cast<CGenericDataT<CString>*>(payload.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_data, L"queued text");
    EXPECT_EQ(dynamic_cast<CGenericDataT<int>*>(payload.get()), nullptr);

    boost::intrusive_ptr<CGenericData> bare(new CGenericData);
    EXPECT_EQ(bare->GetRefCount(), 1);
}

}  // namespace

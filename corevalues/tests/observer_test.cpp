// Observers: registration (once per object, order kept), notification
// results, handlers that change the list while a notification runs (no
// observer that stays is skipped or called twice), lifetimes, and
// notifications from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "corevalues/services/observer.h"
#include "platform/exceptions.h"

using boost::intrusive_ptr;

namespace {

struct Journal {
    std::vector<std::string> calls;
    std::vector<std::string> destroyed;
};

class TestObserver : public CObserver
{
public:
    TestObserver(std::string name, std::shared_ptr<Journal> journal, BOOL answer = TRUE)
        : m_name(std::move(name)), m_journal(std::move(journal)), m_answer(answer)
    {
    }
    ~TestObserver() override { m_journal->destroyed.push_back(m_name); }

    using CObserver::ProcessNotification;
    BOOL ProcessNotification(const intrusive_ptr<CQorCommand>& command) override
    {
        m_journal->calls.push_back(m_name + ":" + std::to_string(command->GetCommandID()));
        lastData = command->GetCommandData();
        lastTarget = command->GetCommandTarget();
        if (onCall)
            onCall();
        return m_answer;
    }

    std::function<void()> onCall;
    CGenericData* lastData = nullptr;
    CCommandTarget* lastTarget = nullptr;

private:
    std::string m_name;
    std::shared_ptr<Journal> m_journal;
    BOOL m_answer;
};

using Calls = std::vector<std::string>;

class ObserverTest : public ::testing::Test
{
protected:
    intrusive_ptr<TestObserver> Make(const std::string& name, BOOL answer = TRUE)
    {
        intrusive_ptr<TestObserver> o(new TestObserver(name, journal, answer));
        return o;
    }
    intrusive_ptr<TestObserver> Register(const std::string& name, BOOL answer = TRUE)
    {
        auto o = Make(name, answer);
        subject->AddObserver(o.get());
        return o;
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    intrusive_ptr<CObservable> subject{new CObservable};
};

TEST_F(ObserverTest, RegistrationKeepsOneEntryPerObjectInOrder)
{
    CObserverArray array;
    auto a = Make("a");
    auto b = Make("b");
    EXPECT_EQ(array.Add(a), 0);
    EXPECT_EQ(array.Add(b), 1);
    EXPECT_EQ(array.Add(a), 2);  // already there: unchanged count returned
    EXPECT_EQ(array.GetCount(), 2);
    EXPECT_EQ(array.ElementAt(0), a);
    EXPECT_EQ(array.ElementAt(1), b);
    EXPECT_EQ(array.ElementAt(2), nullptr);
    EXPECT_EQ(array.ElementAt(-1), nullptr);

    array.Remove(Make("stranger"));  // absent: no change
    array.Remove(a);
    EXPECT_EQ(array.GetCount(), 1);
    EXPECT_EQ(array.ElementAt(0), b);
    array.RemoveAll();
    EXPECT_EQ(array.GetCount(), 0);

    subject->AddObserver(nullptr);
    subject->RemoveObserver(nullptr);
    EXPECT_EQ(subject->GetObserverCount(), 0);

    // Removing one that was never registered nor shared leaves it alone.
    journal->destroyed.clear();
    auto* loose = new TestObserver("loose", journal);
    subject->RemoveObserver(loose);
    EXPECT_TRUE(journal->destroyed.empty());
    intrusive_ptr<TestObserver> owner(loose);
}

TEST_F(ObserverTest, NotificationResults)
{
    const struct {
        const char* name;
        std::vector<BOOL> answers;
        BOOL result;
    } cases[] = {
        {"no observers", {}, TRUE},
        {"all agree", {TRUE, TRUE, TRUE}, TRUE},
        {"the second says stop, all are still called", {TRUE, FALSE, TRUE}, FALSE},
        {"only the last says stop", {TRUE, TRUE, FALSE}, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        subject->RemoveAllObservers();
        journal->calls.clear();
        Calls expected;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            Register("o" + std::to_string(i), c.answers[i]);
            expected.push_back("o" + std::to_string(i) + ":7");
        }
        EXPECT_EQ(subject->NotifyObservers(7, nullptr), c.result);
        EXPECT_EQ(journal->calls, expected);
    }
}

TEST_F(ObserverTest, NotificationCarriesIdAndDataWithoutTarget)
{
    auto o = Register("o");
    intrusive_ptr<CGenericDataT<int>> data(new CGenericDataT<int>(5));
    EXPECT_TRUE(subject->NotifyObservers(1000003, data.get()));
    EXPECT_EQ(o->lastData, data.get());
    EXPECT_TRUE(o->lastTarget == nullptr);
    EXPECT_EQ(journal->calls, (Calls{"o:1000003"}));
    // The id-and-data form of the observer wraps them the same way.
    EXPECT_TRUE(o->ProcessNotification(9, data.get()));
    EXPECT_EQ(o->lastData, data.get());
    // The command's reference to the data is gone with the command.
    EXPECT_EQ(data->GetRefCount(), 1);
}

// Each row: which observer's handler changes the list, and how.
TEST_F(ObserverTest, HandlersThatChangeTheListDuringNotification)
{
    enum Action { RemoveSelf, RemoveEarlier, RemoveLater, AddNew, AddExisting, RemoveAll };
    const struct {
        const char* name;
        Action action;
        Calls calls;
        Calls second;  // a second pass afterwards
    } cases[] = {
        {"removing itself does not skip the next", RemoveSelf, {"a:1", "b:1", "c:1"}, {"a:1", "c:1"}},
        {"removing an earlier one does not skip the next", RemoveEarlier, {"a:1", "b:1", "c:1"}, {"b:1", "c:1"}},
        {"a later one removed before its turn is not called", RemoveLater, {"a:1", "b:1"}, {"a:1", "b:1"}},
        {"one added is called in the same pass", AddNew, {"a:1", "b:1", "c:1", "n:1"}, {"a:1", "b:1", "c:1", "n:1"}},
        {"adding a registered one changes nothing", AddExisting, {"a:1", "b:1", "c:1"}, {"a:1", "b:1", "c:1"}},
        {"removing all ends the pass", RemoveAll, {"a:1", "b:1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        subject->RemoveAllObservers();
        journal->calls.clear();
        auto a = Register("a");
        auto b = Register("b");
        auto c3 = Register("c");
        auto n = Make("n");
        CObservable* s = subject.get();
        switch (c.action) {
        case RemoveSelf: b->onCall = [s, &b] { s->RemoveObserver(b.get()); }; break;
        case RemoveEarlier: b->onCall = [s, &a] { s->RemoveObserver(a.get()); }; break;
        case RemoveLater: b->onCall = [s, &c3] { s->RemoveObserver(c3.get()); }; break;
        case AddNew: b->onCall = [s, &n] { s->AddObserver(n.get()); }; break;
        case AddExisting: b->onCall = [s, &a] { s->AddObserver(a.get()); }; break;
        case RemoveAll: b->onCall = [s] { s->RemoveAllObservers(); }; break;
        }
        EXPECT_TRUE(subject->NotifyObservers(1, nullptr));
        EXPECT_EQ(journal->calls, c.calls);
        b->onCall = nullptr;
        journal->calls.clear();
        subject->NotifyObservers(1, nullptr);
        EXPECT_EQ(journal->calls, c.second);
    }
}

TEST_F(ObserverTest, ObserverThatRemovesItselfLivesUntilItsCallReturns)
{
    CObservable* s = subject.get();
    {
        auto self = Register("self");
        TestObserver* raw = self.get();
        raw->onCall = [s, raw, this] {
            s->RemoveObserver(raw);  // drops the list's reference: only the pass holds it now
            EXPECT_TRUE(journal->destroyed.empty());
        };
        Register("next");
    }
    EXPECT_TRUE(subject->NotifyObservers(2, nullptr));
    EXPECT_EQ(journal->calls, (Calls{"self:2", "next:2"}));
    EXPECT_EQ(journal->destroyed, (std::vector<std::string>{"self"}));
}

TEST_F(ObserverTest, ObserverThatReleasesTheObservableDoesNotEndThePass)
{
    CObservable* raw = subject.get();
    {
        auto closer = Register("closer");
        closer->onCall = [this] { subject.reset(); };  // the last outside reference
        Register("next");
    }
    EXPECT_TRUE(raw->NotifyObservers(4, nullptr));
    EXPECT_EQ(journal->calls, (Calls{"closer:4", "next:4"}));
    // Gone with the pass, and the observers with it.
    EXPECT_EQ(journal->destroyed, (std::vector<std::string>{"closer", "next"}));
}

TEST_F(ObserverTest, ObserversLiveWhileRegistered)
{
    {
        auto o = Register("o");
    }
    EXPECT_TRUE(journal->destroyed.empty());
    subject.reset();  // releases every observer
    EXPECT_EQ(journal->destroyed, (std::vector<std::string>{"o"}));
}

TEST_F(ObserverTest, CopyingObserverLists)
{
    auto a = Register("a");
    auto b = Register("b");
    auto x = Make("x");

    CObserverArray out;
    out.Add(x);
    subject->GetObservers(out);  // replaces
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.ElementAt(0), a);
    EXPECT_EQ(out.ElementAt(1), b);

    CObserverArray appended;
    appended.Add(x);
    out.GetObservers(appended);  // appends
    ASSERT_EQ(appended.GetCount(), 3);
    EXPECT_EQ(appended.ElementAt(0), x);
    EXPECT_EQ(appended.ElementAt(2), b);

    bool refused = false;
    try {
        out.GetObservers(out);
    } catch (CInvalidArgException* e) {
        e->Delete();
        refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(out.GetCount(), 2);

    // Appending skips the ones already registered and keeps the order.
    intrusive_ptr<CObservable> other(new CObservable);
    other->AddObserver(b.get());
    other->AppendObservers(appended);
    CObserverArray result;
    other->GetObservers(result);
    ASSERT_EQ(result.GetCount(), 3);
    EXPECT_EQ(result.ElementAt(0), b);
    EXPECT_EQ(result.ElementAt(1), x);
    EXPECT_EQ(result.ElementAt(2), a);
}

// Several threads notify while others join and leave: every pass calls each
// observer that stays registered throughout exactly once.
TEST_F(ObserverTest, ConcurrentNotificationAndRegistration)
{
    class Counter : public CObserver
    {
    public:
        using CObserver::ProcessNotification;
        BOOL ProcessNotification(const intrusive_ptr<CQorCommand>&) override
        {
            ++count;
            return TRUE;
        }
        std::atomic<int> count{0};
    };
    intrusive_ptr<Counter> stable1(new Counter), stable2(new Counter);
    subject->AddObserver(stable1.get());
    constexpr int kPasses = 2000;
    constexpr int kNotifiers = 3;
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        std::vector<intrusive_ptr<Counter>> transient;
        for (int i = 0; !stop.load(); ++i) {
            intrusive_ptr<Counter> t(new Counter);
            subject->AddObserver(t.get());
            transient.push_back(t);
            if (transient.size() > 4) {
                subject->RemoveObserver(transient.front().get());
                transient.erase(transient.begin());
            }
        }
    });
    subject->AddObserver(stable2.get());
    std::vector<std::thread> notifiers;
    for (int t = 0; t < kNotifiers; ++t)
        notifiers.emplace_back([&] {
            for (int i = 0; i < kPasses; ++i)
                subject->NotifyObservers(3, nullptr);
        });
    for (auto& t : notifiers)
        t.join();
    stop.store(true);
    churn.join();
    EXPECT_EQ(stable1->count.load(), kPasses * kNotifiers);
    EXPECT_EQ(stable2->count.load(), kPasses * kNotifiers);
}

}  // namespace

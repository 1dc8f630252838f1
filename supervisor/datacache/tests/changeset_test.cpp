// Saving an edited copy of a whole collection: one body with what the
// cache lacks or holds differently, elements written whole, and nothing at
// all when nothing changed.
#include <set>

#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "supervisor/datacache/datamanager.h"

namespace {

CQorEmailAccount Account(int id, const wchar_t* name, const wchar_t* server, unsigned int port)
{
    CQorEmailAccount account;
    account.SetID(id);
    account.SetName(name);
    account.SetServerName(server);
    account.SetPort(port);
    return account;
}

TEST(ChangeSet, DeletedThenInsertedEachWrittenWholeOncePerId)
{
    CSharedEmailAccountsSup cached, edited;
    cached.insert_or_assign(1, Account(1, L"Care", L"mail.invalid", 25));
    cached.insert_or_assign(2, Account(2, L"Sales", L"mail.invalid", 25));
    edited.insert_or_assign(1, Account(1, L"Care", L"smtp.invalid", 587));  // changed
    edited.insert_or_assign(-1, Account(-1, L"Billing", L"mail.invalid", 25));  // new
    CEntityChangeSet<CQorEmailAccount> changes;
    changes.Compare(cached, edited, [](int) { return true; });
    changes.AddInserted(Account(1, L"Twice", L"x", 1));  // an id already listed is not added again
    JSONVALUE body;
    ASSERT_TRUE(changes.WriteJson(body));
    EXPECT_EQ(Json::ToString<std::string>(body),
              R"({"Deleted":[{"ID":2,"Name":"Sales","ServerName":"mail.invalid","Port":25,"UserName":"","Password":"","MessageFrom":""}],)"
              R"("Inserted":[{"ID":1,"Name":"Care","ServerName":"smtp.invalid","Port":587,"UserName":"","Password":"","MessageFrom":""},)"
              R"({"ID":-1,"Name":"Billing","ServerName":"mail.invalid","Port":25,"UserName":"","Password":"","MessageFrom":""}]})");

    // Only deletions: no "Inserted" member; nothing: nothing written.
    CEntityChangeSet<CQorEmailAccount> onlyDeleted;
    onlyDeleted.AddDeleted(Account(2, L"Sales", L"mail.invalid", 25));
    JSONVALUE deleted;
    ASSERT_TRUE(onlyDeleted.WriteJson(deleted));
    EXPECT_FALSE(deleted.HasMember("Inserted"));
    CEntityChangeSet<CQorEmailAccount> none;
    JSONVALUE nothing;
    EXPECT_TRUE(none.WriteJson(nothing));
    EXPECT_TRUE(nothing.IsNull());
}

TEST(ChangeSet, TasksCountOnlyWhenMarkedAndAnUnchangedCopySendsNothing)
{
    CScheduledTasksSup cached, edited;
    CQorScheduledTask task;
    cached.insert_or_assign(4, task);
    CQorScheduledTask changed = task;
    changed.SetID(4);
    changed.SetIsActive(task.GetIsActive() ? 0 : 1);
    edited.insert_or_assign(4, changed);
    CEntityChangeSet<CQorScheduledTask> unmarked;
    unmarked.Compare(cached, edited, [](int id) { return id == 9; });
    EXPECT_TRUE(unmarked.IsEmpty());
    CEntityChangeSet<CQorScheduledTask> marked;
    marked.Compare(cached, edited, [](int id) { return id == 4; });
    EXPECT_EQ(marked.m_inserted.size(), 1u);

    // No server is reachable here: a save that sent anything would fail.
    CDataManager& cache = CDataManager::GetInstance();
    cache.m_supervisorRights.clear();
    EXPECT_TRUE(cache.SaveSupervisorRightsClasses(CSupervisorRightsSup()));
}

CAgentRights NamedClass(int id, const wchar_t* name)
{
    CAgentRights rights(id);
    rights.SetName(name);
    return rights;
}

TEST(ChangeSet, AgentRightsClassesAreSavedAsOneChangeSetOnTheServer)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    cache.m_agentRights.clear();
    ASSERT_TRUE(cache.m_agentRights.LoadFromServer(nullptr));
    auto names = [&] {
        std::set<CString> found;
        for (const auto& row : cachetest::SeedRows(connect_, L"SELECT RightClassName FROM agentrightsclassdesc"))
            found.insert(row[0]);
        return found;
    };
    const std::set<CString> before = names();

    // An unchanged copy sends nothing.
    CAgentRightsSup edited;
    cache.m_agentRights.for_each([&](int id, const CAgentRights& rights) { edited.insert_or_assign(id, rights); });
    EXPECT_TRUE(cache.SaveAgRightsClasses(edited));
    EXPECT_EQ(names(), before);

    // A renamed class and two new ones: one PATCH.
    const CString seniorName = edited.find_copy(2)->GetName();
    edited.find(2)->SetName(L"Senior Agent (night)");
    edited.insert_or_assign(-1, NamedClass(-1, L"Trainee"));
    edited.insert_or_assign(-2, NamedClass(-2, L"Auditor"));
    ASSERT_TRUE(cache.SaveAgRightsClasses(edited));
    std::set<CString> expected = before;
    expected.erase(seniorName);
    expected.insert({L"Senior Agent (night)", L"Trainee", L"Auditor"});
    EXPECT_EQ(names(), expected);
    // The cache follows only from the notifications.
    EXPECT_EQ(cache.m_agentRights.find_copy(2)->GetName(), seniorName);
    EXPECT_EQ(cache.m_agentRights.size(), before.size());

    // Back: the new classes deleted, the name restored.
    ASSERT_TRUE(cache.m_agentRights.LoadFromServer(nullptr));
    CAgentRightsSup restored;
    cache.m_agentRights.for_each([&](int id, const CAgentRights& rights) {
        if (rights.GetName() != L"Trainee" && rights.GetName() != L"Auditor")
            restored.insert_or_assign(id, rights);
    });
    restored.find(2)->SetName(seniorName);
    ASSERT_TRUE(cache.SaveAgRightsClasses(restored));
    EXPECT_EQ(names(), before);
    cache.m_agentRights.clear();
}

}  // namespace

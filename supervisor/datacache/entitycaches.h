#pragma once
// The cached kinds that are whole JSON entities kept by id (rights classes,
// scheduled tasks, shared e-mail accounts): a lock container that reads a
// value all-or-nothing, loads its collection with the retrying GET, merges
// a freshly loaded temporary and drops what the server no longer has.
#include <set>
#include <vector>

#include "baselib/security/jsonhelpers.h"
#include "corevalues/services/qortaskprogress.h"
#include "corevalues/services/zunlogger.h"
#include "sharedcore/framework/qorlockcontainer.h"
#include "sharedcore/entities/emailaccounts.h"
#include "sharedcore/entities/taskstorage.h"
#include "sharedcore/settings/agentrightsserializator.h"
#include "sharedcore/settings/supervisorrightsserializator.h"
#include "supervisor/datacache/retryingload.h"

template <class T>
class CRestEntityCache : public CQorLockContainer<int, T>
{
public:
    explicit CRestEntityCache(const wchar_t* source) : m_source(source) {}

    // Null: nothing; an object: one element; an array: each element. One
    // element that does not read (or another type) stores nothing at all.
    bool LoadObject(const JSONVALUE& value)
    {
        std::vector<T> read;
        auto readOne = [&](const JSONVALUE& item) {
            T element;
            if (!JsonToValue(item, element))
                return false;
            read.push_back(std::move(element));
            return true;
        };
        bool ok = true;
        if (value.IsObject()) {
            ok = readOne(value);
        } else if (value.IsArray()) {
            for (const JSONVALUE& item : value.GetArray()) {
                if (!readOne(item)) {
                    ok = false;
                    break;
                }
            }
        } else if (!value.IsNull()) {
            ok = false;
        }
        if (!ok) {
            CZunLogger::GetInstance().LogDirect(CString(m_source), 4, CString(L"Failed getting data json"));
            return false;
        }
        for (const T& element : read)
            this->insert_or_assign(element.GetID(), element);
        return true;
    }

    // The whole collection with the retrying GET; false unless every
    // element of an answer was read (refused, failed and cancelled loads
    // are failures).
    bool LoadObjects(const CString& path, const boost::intrusive_ptr<CQorTaskProgress>& progress)
    {
        qorCache::CRetryingRestLoad load(path, [this](const JSONVALUE& body) {
            bool all = true;
            if (body.IsArray())
                for (const JSONVALUE& element : body.GetArray())
                    all = LoadObject(element) && all;
            return all;
        }, progress);
        return load.Run() == qorCache::RetryOutcome::Loaded;
    }

    // Each element of a freshly loaded container assigned to the cached one
    // of its id, or inserted.
    void MergeFrom(const CRestEntityCache& loaded)
    {
        loaded.for_each([this](int id, const T& element) { this->insert_or_assign(id, element); });
    }
    void RemoveMissing(const CRestEntityCache& server, bool& changed) { this->erase_missing(server, changed); }

private:
    const wchar_t* m_source;
};

// The changes of a whole edited collection against the cached one, sent
// as one body: {"Deleted": [...], "Inserted": [...]}, each list only when
// it holds something, one element per id, each written whole.
template <class T>
class CEntityChangeSet
{
public:
    std::vector<T> m_inserted;
    std::set<int> m_insertedIds;
    std::vector<T> m_deleted;
    std::set<int> m_deletedIds;

    static void AddUnique(std::vector<T>& list, std::set<int>& ids, const T& element)
    {
        if (ids.insert(element.GetID()).second)
            list.push_back(element);
    }
    void AddInserted(const T& element) { AddUnique(m_inserted, m_insertedIds, element); }
    void AddDeleted(const T& element) { AddUnique(m_deleted, m_deletedIds, element); }
    bool IsEmpty() const { return m_inserted.empty() && m_deleted.empty(); }

    static bool JsonArrayFromVector(JSONVALUE& out, const std::vector<T>& elements)
    {
        out.SetArray();
        for (const T& element : elements) {
            JSONVALUE value;
            if (!JsonFromValue(value, element))
                return false;
            Json::PushBack(out, value);
        }
        return true;
    }
    bool WriteJson(JSONVALUE& out) const
    {
        for (auto [name, list] : {std::pair{"Deleted", &m_deleted}, std::pair{"Inserted", &m_inserted}}) {
            if (list->empty())
                continue;
            Json::AssertAndMakeObject(out);
            if (!JsonArrayFromVector(Json::getMember(out, std::string(name)), *list))
                return false;
        }
        return true;
    }

    // Cached elements the edited collection lacks are deleted; edited ones
    // that differ (and pass `consider`) or are new (negative id) are
    // inserted.
    template <class Cached, class Edited, class Consider>
    void Compare(Cached& cached, const Edited& edited, const Consider& consider)
    {
        {
            auto hold = cached.CreateLock();
            cached.for_each([&](int id, const T& element) {
                auto changed = edited.find_copy(id);
                if (!changed)
                    AddDeleted(element);
                else if (*changed != element && consider(id))
                    AddInserted(*changed);
            });
        }
        edited.for_each([&](int id, const T& element) {
            if (id < 0)
                AddInserted(element);
        });
    }
};

class CSupervisorRightsSup : public CRestEntityCache<CSupervisorRights>
{
public:
    CSupervisorRightsSup() : CRestEntityCache(L"CSupervisorRightsSup::LoadObject") {}
    bool LoadAll(const boost::intrusive_ptr<CQorTaskProgress>& progress)
    {
        return LoadObjects(L"v1/supervisorrights", progress);
    }
};

class CAgentRightsSup : public CRestEntityCache<CAgentRights>
{
public:
    CAgentRightsSup() : CRestEntityCache(L"CAgentRightsSup::LoadObject") {}
    bool LoadFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress)
    {
        return LoadObjects(L"v1/agentrights", progress);
    }
};

class CScheduledTasksSup : public CRestEntityCache<CQorScheduledTask>
{
public:
    CScheduledTasksSup() : CRestEntityCache(L"CScheduledTasksSup::LoadObject") {}
    bool LoadObjects(const boost::intrusive_ptr<CQorTaskProgress>& progress)
    {
        return CRestEntityCache::LoadObjects(L"v1/scheduledtasks", progress);
    }
};

class CSharedEmailAccountsSup : public CRestEntityCache<CQorEmailAccount>
{
public:
    CSharedEmailAccountsSup() : CRestEntityCache(L"CSharedEmailAccountsSup::LoadObject") {}
    bool LoadObjects(const boost::intrusive_ptr<CQorTaskProgress>& progress)
    {
        return CRestEntityCache::LoadObjects(L"v1/sharedemailaccounts", progress);
    }
};

// The tasks scheduled tasks refer to; loaded on demand by the task lists.
class CBasicTasksSup : public CRestEntityCache<CQorBasicTask>
{
public:
    CBasicTasksSup() : CRestEntityCache(L"CBasicTasksSup::LoadObject") {}
    using CRestEntityCache::LoadObjects;
};

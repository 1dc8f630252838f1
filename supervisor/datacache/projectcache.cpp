#include "supervisor/datacache/projectcache.h"

#include "corevalues/services/zunlogger.h"
#include "sharedcore/framework/jsonconversion.h"
#include "supervisor/datacache/retryingload.h"

namespace {

void LogJsonFailure(const wchar_t* source)
{
    CZunLogger::GetInstance().LogDirect(CString(source), 4, CString(L"Failed getting data json"));
}

// One behaviour for pause and project bindings: an entity's bindings
// replaced (array), removed (null) or one added (object); for id -1 the
// whole container rebuilt from [{"Entity", "Bindings"}...].
template <class Binding, class Container>
bool ReadBindings(Container& bindings, EN_BIND_ENTITY_TYPE type, int id, const JSONVALUE& value, const wchar_t* source,
                  bool nonArrayAllIsFine)
{
    if (id != -1) {
        const T_BindingEntity owner(id, type);
        if (value.IsNull() || value.IsArray())
            bindings.RemoveAllBindings(owner);
        if (value.IsNull())
            return true;
        auto readOne = [&](const JSONVALUE& item) {
            Binding binding;
            if (!JsonToValue(item, binding, owner)) {
                LogJsonFailure(source);
                return false;
            }
            bindings.AddBinding(binding);
            return true;
        };
        if (value.IsArray()) {
            for (const JSONVALUE& item : value.GetArray())
                if (!readOne(item))
                    return false;
            return true;
        }
        return readOne(value);
    }
    if (!value.IsArray())
        return value.IsNull() || nonArrayAllIsFine;
    bindings.clear();
    for (const JSONVALUE& element : value.GetArray()) {
        T_BindingEntity entity;
        if (!element.IsObject() || !element.HasMember("Entity") ||
            !_json_conversion_type<T_BindingEntity>::JsonToValue(element["Entity"], entity) ||
            entity.GetEntityBindType() != type || !element.HasMember("Bindings"))
            return false;
        const JSONVALUE& list = element["Bindings"];
        if (!list.IsArray())
            continue;
        for (const JSONVALUE& item : list.GetArray()) {
            Binding binding;
            if (!JsonToValue(item, binding, entity)) {
                LogJsonFailure(source);
                return false;
            }
            bindings.AddBinding(binding);
        }
    }
    return true;
}

// The list load with the retrying GET, then the bindings of all entities.
template <class Array>
bool LoadListAndBindings(Array& array, const wchar_t* path, const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    bool verdict = true;
    qorCache::CRetryingRestLoad list(path, [&](const JSONVALUE& body) {
        verdict = true;
        if (body.IsArray())
            for (const JSONVALUE& element : body.GetArray())
                verdict = array.LoadObject(element) && verdict;
        return verdict;
    }, progress);
    const qorCache::RetryOutcome outcome = list.Run();
    if (outcome == qorCache::RetryOutcome::Cancelled)
        return false;
    const bool bindings = array.LoadBindingsFromServer(-1, progress);
    return outcome == qorCache::RetryOutcome::Loaded && bindings;
}

// Each element of an array in order; false for another value and at the
// first element that does not read (earlier ones stay).
template <class Array>
bool LoadEachObject(Array& array, const JSONVALUE& value)
{
    if (!value.IsArray())
        return false;
    for (const JSONVALUE& element : value.GetArray())
        if (!array.LoadObject(element))
            return false;
    return true;
}

bool LoadBindingsWithRetry(const wchar_t* base, int id, const std::function<bool(const JSONVALUE&)>& handler,
                           const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    CString path;
    path.Format(L"%s/%d/bindings", base, id);
    return qorCache::CRetryingRestLoad(path, handler, progress).Run() == qorCache::RetryOutcome::Loaded;
}

}  // namespace

bool CEventTypeArraySup::LoadObject(const JSONVALUE& value)
{
    CEventType pause;
    if (!JsonToValue(value, pause)) {
        LogJsonFailure(L"CEventTypeArraySup::LoadObject");
        return false;
    }
    insertEvent(std::move(pause));
    ++m_changes;
    return true;
}

bool CEventTypeArraySup::LoadObjectArray(const JSONVALUE& value)
{
    if (!LoadEachObject(*this, value))
        return false;
    ++m_changes;
    return true;
}

bool CEventTypeArraySup::LoadBindings(int id, const JSONVALUE& value)
{
    if (!GetBindings())
        return false;
    const bool done = ReadBindings<CQorEventBinding>(*GetBindings(), BIND_ENTITY_PAUSE, id, value,
                                                     L"CEventTypeArraySup::LoadBindings", true);
    if (done && id != -1)
        ++m_changes;
    return done;
}

bool CEventTypeArraySup::LoadFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    return LoadListAndBindings(*this, L"v1/pauses", progress);
}

bool CEventTypeArraySup::LoadBindingsFromServer(int id, const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    return LoadBindingsWithRetry(L"v1/pauses", id, [&](const JSONVALUE& body) { return LoadBindings(id, body); },
                                 progress);
}

void CEventTypeArraySup::RemoveMissing(const CEventTypeArraySup& other)
{
    auto hold = CreateLock();
    std::vector<int> missing;
    for_each([&](int id, const CEventType&) {
        if (!other.exists(id))
            missing.push_back(id);
    });
    for (int id : missing) {
        if (GetBindings())
            GetBindings()->RemoveAllBindings(T_BindingEntity(id, BIND_ENTITY_PAUSE));
        erase(id);
    }
    if (!missing.empty())
        ++m_changes;
}

CString CEventTypeArraySup::GetEventName(int id) const
{
    auto pause = find_copy(id);
    return pause ? pause->GetName() : CString();
}

bool CProjectsArray::LoadObject(const JSONVALUE& value)
{
    CQorProject project(-1, std::wstring());
    if (!JsonToValue(value, project)) {
        LogJsonFailure(L"CProjectsArray::LoadObject");
        return false;
    }
    insert_or_assign(project.GetID(), project);
    ++m_changes;
    return true;
}

bool CProjectsArray::LoadObjectArray(const JSONVALUE& value)
{
    if (!LoadEachObject(*this, value))
        return false;
    ++m_changes;
    return true;
}

bool CProjectsArray::LoadBindings(int id, const JSONVALUE& value)
{
    const bool done = ReadBindings<CQorProjectBinding>(*GetBindings(), BIND_ENTITY_PROJECT, id, value,
                                                       L"CProjectsArray::LoadBindings", false);
    if (done && id != -1)
        ++m_changes;
    return done;
}

bool CProjectsArray::LoadFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    return LoadListAndBindings(*this, L"v1/projects", progress);
}

bool CProjectsArray::LoadBindingsFromServer(int id, const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    return LoadBindingsWithRetry(L"v1/projects", id, [&](const JSONVALUE& body) { return LoadBindings(id, body); },
                                 progress);
}

std::wstring CProjectsArray::GetProjectName(int id) const
{
    auto project = find_copy(id);
    return project ? project->GetName() : std::wstring();
}

bool CProjectsArray::UpdateProjectName(const CQorProject& project)
{
    auto cached = find(project.GetID());
    if (!cached)
        return false;
    cached->SetName(project.GetName());
    ++m_changes;
    return true;
}

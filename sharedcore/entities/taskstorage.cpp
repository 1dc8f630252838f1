#include "sharedcore/entities/taskstorage.h"

#include <type_traits>

#include "baselib/sysinfo/utils.h"

#include <climits>

namespace {

constexpr int kTaskScheduler = 55;

// A list of records each of a few texts: a JSON array of objects with one
// key per text. A read appends to the list the task holds; a key that is
// missing, or null, gives an empty text. Written whole whenever the list is
// not empty.
template <class T, class List, class Item>
class CTextRecordsMember final : public CQorSerializatorNoDBForm<CQorSerializatorBase<List, T>, T>
{
public:
    using Get = List (*)(const T&);
    using Set = void (*)(T&, const List&);
    using Fields = std::vector<std::pair<const char*, CString Item::*>>;

    CTextRecordsMember(const char* json, Get get, Set set, Fields fields)
        : CQorSerializatorNoDBForm<CQorSerializatorBase<List, T>, T>(kTaskScheduler, json, std::wstring(), std::wstring()),
          m_get(get), m_set(set), m_fields(std::move(fields))
    {
    }
    void SetValue(T* obj, const List& list) const override
    {
        if (obj != nullptr)
            m_set(*obj, list);
    }
    bool JsonTo(T* obj, const JSONVALUE& v) const override
    {
        if (obj == nullptr || !v.IsArray())
            return false;
        List list = m_get(*obj);
        for (const JSONVALUE& element : v.GetArray()) {
            Item item{};
            for (const auto& [key, place] : m_fields) {
                const JSONVALUE& value = Json::getMember(element, std::string(key));
                CString text;
                if (!value.IsNull() && !qorserial::ValueForm<CString>::FromJson(value, text))
                    text.Empty();
                item.*place = text;
            }
            list.push_back(item);
        }
        m_set(*obj, list);
        return true;
    }
    bool JsonFrom(const T& obj, JSONVALUE& out) const override
    {
        const List list = m_get(obj);
        if (list.empty())
            return true;
        out.SetArray();
        for (const Item& item : list) {
            JSONVALUE element(rapidjson::kObjectType);
            for (const auto& [key, place] : m_fields) {
                JSONVALUE text;
                qorserial::ValueForm<CString>::ToJson(item.*place, text);
                element.AddMember(rapidjson::StringRef(key), text, rapidjson::GetJSONAllocator());
            }
            out.PushBack(element, rapidjson::GetJSONAllocator());
        }
        return true;
    }
    bool JsonFromDifferences(const T& obj, const T*, JSONVALUE& out) const override { return JsonFrom(obj, out); }

private:
    Get m_get;
    Set m_set;
    Fields m_fields;
};

struct ParamPair
{
    CString ParamName;
    CString ParamValue;
};

template <class V, class T, class Set, class Get>
auto Member(const char* json, const wchar_t* table, const wchar_t* column, Set set, Get get)
{
    return MakeSerializatorSetGet<V, T>(kTaskScheduler, json, table, column, set, get);
}

// The parameter of a row: its index and texts; false when the row holds none.
CQorError ReadParam(CQorDBRead* row, std::initializer_list<const wchar_t*> columns, int& index, std::vector<CString>& texts,
                    bool& present)
{
    present = false;
    bool null = false;
    CQorError e = qorserial::ReadColumn(row, L"ParamIndex", index, null);
    if (e.IsFailed())
        return e;
    bool anyNull = null;
    texts.clear();
    for (const wchar_t* column : columns) {
        CString text;
        bool textNull = false;
        e = qorserial::ReadColumn(row, column, text, textNull);
        if (e.IsFailed())
            return e;
        anyNull = anyNull || textNull;
        texts.push_back(text);
    }
    present = !anyNull && index >= 0;
    return CQorErrorOKClass();
}

}  // namespace

// ---------------------------------------------------------------- basic tasks

CQorBasicTasksSerializator::CQorBasicTasksSerializator()
{
    using B = CQorBasicTask;
    Register(Member<int, B>("TaskID", L"TaskTypes", L"TaskID", &B::SetID, &B::GetID));
    Register(Member<CString, B>("TaskType", L"TaskTypes", L"TaskType", &B::SetTaskType, &B::GetTaskType));
    Register(std::make_shared<CTextRecordsMember<B, std::vector<CQorTaskParamDesc>, CQorTaskParamDesc>>(
        "BasicTaskParams", [](const B& b) { return b.GetArrParams(); },
        [](B& b, const std::vector<CQorTaskParamDesc>& p) { b.SetArrParams(p); },
        std::vector<std::pair<const char*, CString CQorTaskParamDesc::*>>{
            {"ParamName", &CQorTaskParamDesc::ParamName},
            {"ParamDisplayName", &CQorTaskParamDesc::ParamDisplayName},
            {"ParamDesc", &CQorTaskParamDesc::ParamDesc}}));
    SetTableIndex(std::string("TaskTypes"), L"TaskID", 1);
    SetTableIndex(std::string("TaskScriptParams"), std::vector<std::wstring>{L"TaskType", L"ParamIndex"}, 2);
}

const CQorBasicTasksSerializator CQorBasicTasksSerializator::g_Serializator;

CQorDBStructure CQorBasicTasksSerializator::GetDBStructure(const CQorBasicTask& b) const
{
    CQorDBStructure s = CQorSerializatorObj<CQorBasicTask>::GetDBStructure(b);
    const std::string key = CQorDBStructure::To_key(std::wstring(L"TaskScriptParams"));
    s.AddSqlValue(key, L"ParamIndex", L"-1");
    for (const wchar_t* column : {L"ParamDisplayName", L"ParamName", L"ParamDesc"})
        s.AddSqlValue(key, column, L"N''");
    return s;
}

CQorError CQorBasicTasksSerializator::DBTo(CQorBasicTask* fresh, CQorDBRead* row, CQorBasicTasks& tasks) const
{
    // Each column is read once (a driver hands a column over only once):
    // the task's own columns into a scratch task first.
    CQorBasicTask scratch = fresh != nullptr ? *fresh : CQorBasicTask();
    scratch.SetID(INT_MIN);
    scratch.SetTaskType(CString());
    CQorError e = CQorSerializatorObj<CQorBasicTask>::DBTo(&scratch, row);
    if (e.IsFailed() || scratch.GetID() == INT_MIN || scratch.GetTaskType().IsEmpty())
        return e;
    auto held = tasks.find(scratch.GetID());
    if (!held) {
        tasks.insert_or_assign(scratch.GetID(), scratch);
        held = tasks.find(scratch.GetID());
    }
    int index = -1;
    std::vector<CString> texts;
    bool present = false;
    e = ReadParam(row, {L"ParamName", L"ParamDisplayName", L"ParamDesc"}, index, texts, present);
    if (e.IsFailed() || !present)
        return e;
    std::vector<CQorTaskParamDesc> params = held->GetArrParams();
    if (params.size() <= static_cast<std::size_t>(index))
        params.resize(static_cast<std::size_t>(index) + 1);
    params[static_cast<std::size_t>(index)] = CQorTaskParamDesc{texts[1], texts[0], texts[2]};
    held->SetArrParams(params);
    return CQorErrorOKClass();
}

// ---------------------------------------------------------------- scheduled tasks

CQorScheduledTasksSerializator::CQorScheduledTasksSerializator()
{
    using T = CQorScheduledTask;
    const wchar_t* t = L"scheduledtasks";
    Register(Member<int, T>("ScheduleID", t, L"ScheduleID", &T::SetID, &T::GetID));
    Register(Member<int, T>("SupervisorID", t, L"SupervisorID", &T::SetSupervisorID, &T::GetSupervisorID));
    Register(Member<int, T>("IsActive", t, L"IsActive", &T::SetIsActive, &T::GetIsActive));
    Register(Member<int, T>("TaskType", t, L"TaskType", &T::SetBasicTaskID, &T::GetBasicTaskID));
    Register(Member<CQorTime, T>("StartTime", t, L"StartTime", &T::SetStartTime, &T::GetStartTime));
    Register(Member<CQorTime, T>("EndTime", t, L"EndTime", &T::SetEndTime, &T::GetEndTime));
    Register(Member<int, T>("RetryIfMissed", t, L"RetryIfMissed", &T::SetRetryIfMissed, &T::GetRetryIfMissed));
    Register(Member<CQorTime, T>("TimeLastExecuted", t, L"TimeLastExecuted", &T::SetTimeLastExecuted,
                                 &T::GetTimeLastExecuted));
    Register(Member<CQorTime, T>("TimeNextExecution", t, L"TimeNextExecution", &T::SetTimeNextExecution,
                                 &T::GetTimeNextExecution));
    Register(Member<SCHEDULED_TASK_RECUR_TYPE, T>("RecurType", t, L"RecurType", &T::SetRecurType, &T::GetRecurType));
    Register(Member<unsigned int, T>("RecurDaysCount", t, L"RecurDaysCount", &T::SetRecurDaysCount, &T::GetRecurDaysCount));
    Register(Member<unsigned int, T>("RecurDaysOfWeek", t, L"RecurDaysOfWeek", &T::SetRecurDaysOfWeek,
                                     &T::GetRecurDaysOfWeek));
    Register(Member<unsigned int, T>("RecurMonths", t, L"RecurMonths", &T::SetRecurMonths, &T::GetRecurMonths));
    Register(Member<CString, T>("RecurDaysOfMonth", t, L"RecurDaysOfMonth", &T::SetStrRecurDaysOfMonth,
                                &T::GetStrRecurDaysOfMonth));
    Register(Member<int, T>("IsRepeat", t, L"IsRepeat", &T::SetRepeat, &T::GetRepeat));
    Register(Member<int, T>("RepeatCount", t, L"RepeatCount", &T::SetRepeatCountMinutes, &T::GetRepeatCountMinutes));
    Register(Member<int, T>("RepeatDuration", t, L"RepeatDuration", &T::SetRepeatDurationHours, &T::GetRepeatDurationHours));
    Register(std::make_shared<CTextRecordsMember<T, std::vector<ParamPair>, ParamPair>>(
        "TaskParams",
        [](const T& task) {
            std::vector<ParamPair> list;
            for (const auto& [name, value] : task.GetTaskParams())
                list.push_back({name, value});
            return list;
        },
        [](T& task, const std::vector<ParamPair>& list) {
            CQorScheduledTask::Params params;
            for (const ParamPair& p : list)
                params.emplace_back(p.ParamName, p.ParamValue);
            task.SetTaskParams(params);
        },
        std::vector<std::pair<const char*, CString ParamPair::*>>{{"ParamName", &ParamPair::ParamName},
                                                                   {"ParamValue", &ParamPair::ParamValue}}));
    SetTableIndex(std::string("ScheduledTasks"), L"ScheduleID", 1);
    SetTableIndex(std::string("ScheduledTasksParams"), std::vector<std::wstring>{L"ScheduledTaskID", L"ParamIndex"}, 2);
}

const CQorScheduledTasksSerializator CQorScheduledTasksSerializator::g_Serializator;

CQorDBStructure CQorScheduledTasksSerializator::GetDBStructure(const CQorScheduledTask& t) const
{
    CQorDBStructure s = CQorSerializatorObj<CQorScheduledTask>::GetDBStructure(t);
    const std::string key = CQorDBStructure::To_key(std::wstring(L"ScheduledTasksParams"));
    s.AddSqlValue(key, L"ParamIndex", L"-1");
    s.AddSqlValue(key, L"ParamName", L"N''");
    s.AddSqlValue(key, L"ParamValue", L"N''");
    return s;
}

std::vector<std::wstring> CQorScheduledTasksSerializator::getDBInsert(const CQorScheduledTask& t) const
{
    CQorDBStructure task;
    CQorSerializatorObj<CQorScheduledTask>::AppendDBStructure(t, task);
    std::vector<std::wstring> sql = task.getInsert();
    int index = 0;
    for (const auto& [name, value] : t.GetTaskParams()) {
        CQorDBStructure param;
        const std::string p = CQorDBStructure::To_key(std::wstring(L"ScheduledTasksParams"));
        param.AddValue(p, L"ScheduledTaskID", t.GetID());
        param.AddValue(p, L"ParamIndex", index++);
        param.AddValue(p, L"ParamName", name);
        param.AddValue(p, L"ParamValue", value);
        for (std::wstring& s : param.getInsert())
            sql.push_back(std::move(s));
    }
    return sql;
}

std::vector<std::wstring> CQorScheduledTasksSerializator::getDBUpdate(const CQorScheduledTask& edited,
                                                                      const CQorScheduledTask& stored) const
{
    using T = CQorScheduledTask;
    const std::wstring where = L" WHERE ScheduleID =" + std::to_wstring(edited.GetID());
    std::vector<std::wstring> sql;
    auto field = [&](const wchar_t* column, auto get) {
        const auto a = get(edited), b = get(stored);
        if (a == b)
            return;
        std::wstring literal;
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, CString>)
            literal = DBS_ValueOfNameValue(a);
        else
            literal = std::to_wstring(a);
        sql.push_back(std::wstring(L"UPDATE ScheduledTasks set ") + column + L"=" + literal + where);
    };
    auto time = [&](const wchar_t* column, const CQorTime& (T::*get)() const) {
        if ((edited.*get)().GetTime() != (stored.*get)().GetTime())
            sql.push_back(std::wstring(L"UPDATE ScheduledTasks set ") + column + L"=" +
                          CUtils::GetDBTimeStringW((edited.*get)()) + where);
    };
    field(L"SupervisorID", [](const T& t) { return t.GetSupervisorID(); });
    field(L"IsActive", [](const T& t) { return t.GetIsActive(); });
    field(L"TaskType", [](const T& t) { return t.GetBasicTaskID(); });
    time(L"StartTime", &T::GetStartTime);
    time(L"EndTime", &T::GetEndTime);
    field(L"RetryIfMissed", [](const T& t) { return t.GetRetryIfMissed(); });
    time(L"TimeLastExecuted", &T::GetTimeLastExecuted);
    time(L"TimeNextExecution", &T::GetTimeNextExecution);
    field(L"RecurType", [](const T& t) { return static_cast<int>(t.GetRecurType()); });
    field(L"RecurDaysCount", [](const T& t) { return t.GetRecurDaysCount(); });
    field(L"RecurDaysOfWeek", [](const T& t) { return t.GetRecurDaysOfWeek(); });
    field(L"RecurMonths", [](const T& t) { return t.GetRecurMonths(); });
    field(L"RecurDaysOfMonth", [](const T& t) { return t.GetStrRecurDaysOfMonth(); });
    field(L"IsRepeat", [](const T& t) { return t.GetRepeat(); });
    field(L"RepeatCount", [](const T& t) { return t.GetRepeatCountMinutes(); });
    field(L"RepeatDuration", [](const T& t) { return t.GetRepeatDurationHours(); });
    if (edited.GetTaskParams() != stored.GetTaskParams()) {
        sql.push_back(L"DELETE FROM ScheduledTasksParams WHERE ScheduledTaskID=" + std::to_wstring(edited.GetID()));
        const std::vector<std::wstring> insert = getDBInsert(edited);
        sql.insert(sql.end(), insert.begin() + 1, insert.end());
    }
    return sql;
}

std::vector<std::wstring> CQorScheduledTasksSerializator::getDBDelete(const CQorScheduledTask& t) const
{
    const std::wstring id = std::to_wstring(t.GetID());
    return {L"delete from ScheduledTasksParams where ScheduledTaskID=" + id,
            L"delete from scheduledtasks where ScheduleID=" + id};
}

CQorError CQorScheduledTasksSerializator::DBTo(CQorScheduledTask* fresh, CQorDBRead* row,
                                               CQorLockContainer<int, CQorScheduledTask>& tasks) const
{
    // Each column is read once: the task's columns into a scratch task,
    // which becomes (or refreshes) the stored one; its parameters stay.
    CQorScheduledTask scratch = fresh != nullptr ? *fresh : CQorScheduledTask();
    scratch.SetID(INT_MIN);
    CQorError e = CQorSerializatorObj<CQorScheduledTask>::DBTo(&scratch, row);
    if (e.IsFailed() || scratch.GetID() == INT_MIN)
        return e;
    auto held = tasks.find(scratch.GetID());
    if (!held) {
        scratch.ResetParams();
        tasks.insert_or_assign(scratch.GetID(), scratch);
        held = tasks.find(scratch.GetID());
    } else {
        scratch.SetTaskParams(held->GetTaskParams());
        *held = scratch;
    }
    int index = -1;
    std::vector<CString> texts;
    bool present = false;
    e = ReadParam(row, {L"ParamName", L"ParamValue"}, index, texts, present);
    if (e.IsFailed() || !present)
        return e;
    CQorScheduledTask::Params params = held->GetTaskParams();
    if (params.size() <= static_cast<std::size_t>(index))
        params.resize(static_cast<std::size_t>(index) + 1);
    params[static_cast<std::size_t>(index)] = {texts[0], texts[1]};
    held->SetTaskParams(params);
    return CQorErrorOKClass();
}

bool JsonFromValue(JSONVALUE& out, const CQorBasicTask& b)
{
    return CQorBasicTasksSerializator::g_Serializator.JsonFrom(b, out);
}
bool JsonToValue(const JSONVALUE& in, CQorBasicTask& b)
{
    return CQorBasicTasksSerializator::g_Serializator.JsonTo(&b, in);
}
bool JsonFromValue(JSONVALUE& out, const CQorScheduledTask& t)
{
    return CQorScheduledTasksSerializator::g_Serializator.JsonFrom(t, out);
}
bool JsonToValue(const JSONVALUE& in, CQorScheduledTask& t)
{
    return CQorScheduledTasksSerializator::g_Serializator.JsonTo(&t, in);
}

#pragma once
// Basic tasks and scheduled tasks in JSON (the REST resources
// "v1/basictasks" and "v1/scheduledtasks") and in the task tables
// (TaskTypes with TaskScriptParams, ScheduledTasks with
// ScheduledTasksParams): one row per (task, parameter), read into a keyed
// container row by row.
#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/entities/scheduledtasks.h"

class CQorBasicTasksSerializator : public CQorSerializatorObj<CQorBasicTask>
{
public:
    CQorBasicTasksSerializator();
    using CQorSerializatorObj<CQorBasicTask>::DBTo;
    // The task columns, and the parameter columns that make the read query
    // join the parameters.
    CQorDBStructure GetDBStructure(const CQorBasicTask& b) const override;
    // One row applied to the container: the task made when new, its
    // parameter at its index. Rows with no task are skipped.
    CQorError DBTo(CQorBasicTask* fresh, CQorDBRead* row, CQorBasicTasks& tasks) const;
    static const CQorBasicTasksSerializator g_Serializator;
};

class CQorScheduledTasksSerializator : public CQorSerializatorObj<CQorScheduledTask>
{
public:
    CQorScheduledTasksSerializator();
    using CQorSerializatorObj<CQorScheduledTask>::DBTo;
    CQorDBStructure GetDBStructure(const CQorScheduledTask& t) const override;
    // The task row, then one row per parameter.
    std::vector<std::wstring> getDBInsert(const CQorScheduledTask& t) const override;
    // The parameters' rows, then the task's.
    std::vector<std::wstring> getDBDelete(const CQorScheduledTask& t) const override;
    // One UPDATE per changed field of the task row; when the parameter
    // lists differ, the stored parameters' rows are replaced.
    std::vector<std::wstring> getDBUpdate(const CQorScheduledTask& edited, const CQorScheduledTask& stored) const;
    CQorError DBTo(CQorScheduledTask* fresh, CQorDBRead* row, CQorLockContainer<int, CQorScheduledTask>& tasks) const;
    static const CQorScheduledTasksSerializator g_Serializator;
};

bool JsonFromValue(JSONVALUE& out, const CQorBasicTask& b);
bool JsonToValue(const JSONVALUE& in, CQorBasicTask& b);
bool JsonFromValue(JSONVALUE& out, const CQorScheduledTask& t);
bool JsonToValue(const JSONVALUE& in, CQorScheduledTask& t);

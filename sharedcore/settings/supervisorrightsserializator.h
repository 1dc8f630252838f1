#pragma once
// The stored forms of a supervisor rights class: its JSON object ("ID",
// "Name", "Rights": one key per right, named by the right's default name)
// and its rows in SupervisorRightsClassDesc / SupervisorRightsClasses2.
// Version 1 knows supervisor rights 1..54; version 2 also 55 and the
// visible workforce rights.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/framework/qorlockcontainer.h"
#include "sharedcore/settings/supervisorrights.h"

using CSupervisorRightsContainer = CQorLockContainer<int, CSupervisorRights, std::unordered_map>;

// The rights of a class, one JSON member per right; its database reading
// takes one row (PropID, PropName, PropValue) per right.
class CSupervisorRightsSerializator : public CQorSerializatorObj<RIGHTS>
{
public:
    explicit CSupervisorRightsSerializator(int version);
};

class CQorSupervisorRightsSerializator : public CQorSerializatorObj<CSupervisorRights>
{
public:
    explicit CQorSupervisorRightsSerializator(int version);

    static CQorSupervisorRightsSerializator& GetSerializator(int version);

    std::vector<std::wstring> getDBInsert(const CSupervisorRights& rights) const override;
    std::vector<std::wstring> getDBUpdate(const CSupervisorRights& newer, const CSupervisorRights& older) const;
    std::vector<std::wstring> GetSqlUpdateFromDifferences(const CSupervisorRights& newer,
                                                          const CSupervisorRights& older) const override
    {
        return getDBUpdate(newer, older);
    }
    std::vector<std::wstring> getDBDelete(const CSupervisorRights& rights) const override;
    CQorDBStructure GetDBStructure(const CSupervisorRights& rights) const override;
    // One row into the container: the first row of a class creates its
    // entry from `scratch`, every row sets one right. A NULL class id changes
    // nothing.
    CQorError DBTo(CSupervisorRights* scratch, CQorDBRead* read, CSupervisorRightsContainer& container) const;
    using CQorSerializatorObj<CSupervisorRights>::DBTo;

    int GetVersion() const { return m_version; }

private:
    int m_version;
    static std::map<int, std::unique_ptr<CQorSupervisorRightsSerializator>> _upSerializator;
};

// Version 1 for 1, version 2 for anything else.
CQorSupervisorRightsSerializator& GetSupervisorRightsSerializator(int version);

bool JsonFromValue(JSONVALUE& out, const CSupervisorRights& rights);
bool JsonToValue(const JSONVALUE& in, CSupervisorRights& rights);

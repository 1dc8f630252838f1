#include "sharedcore/settings/supervisorrightsserializator.h"

#include <cwchar>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/ops/dbread.h"
#include "sharedcore/settings/rightsclassrows.h"

namespace {

// Sets a right by putting a new right object in its place, so that the
// classes sharing the old object are not changed.
void PutRight(RIGHTS& rights, int id, int value)
{
    const CRightPropertyPtr old = rights.GetItemByID(id);
    rights.UpsertItem(CRightPropertyPtr(new CRightProperty(id, value, old ? old->IsVisible() : true)));
}

int RightValue(const RIGHTS& rights, int id)
{
    const CRightPropertyPtr item = rights.GetItemByID(id);
    return item ? item->GetValue() : 0;
}

CQorError ReadIntColumn(CQorDBRead* read, const wchar_t* column, int& value, bool& null)
{
    short index = -1;
    CQorError e = read->GetFieldIndexByName(column, index);
    if (e.IsFailed())
        return e;
    CString text;
    int isNull = 0;
    e = read->GetFieldValue(index, text, isNull);
    if (e.IsFailed())
        return e;
    null = isNull != 0;
    value = null ? 0 : static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
    return CQorErrorOKClass();
}

// The database reading of the rights: one row per right.
class CRightRowMember final : public CQorSerializator<RIGHTS>
{
public:
    std::string GetJsonPath() const override { return {}; }
    bool JsonTo(RIGHTS*, const JSONVALUE&) const override { return true; }
    bool JsonFrom(const RIGHTS&, JSONVALUE&) const override { return true; }
    bool JsonFromDifferences(const RIGHTS&, const RIGHTS*, JSONVALUE&) const override { return true; }
    int GetUserRights(const CSupervisorRights&) const override { return 3; }
    bool JsonFromPermissions(const CSupervisorRights&, JSONVALUE&) const override { return true; }
    bool JsonCheckWritePermissions(const CSupervisorRights&, const JSONVALUE&, std::vector<std::string>&) const override
    {
        return true;
    }
    bool JsonCheckWriteStructure(const JSONVALUE&, std::vector<std::string>&) const override { return true; }
    CQorDBStructure GetDBStructure(const RIGHTS&) const override { return {}; }
    CQorError DBTo(RIGHTS* rights, CQorDBRead* read) const override
    {
        int id = 0, value = 0;
        bool idNull = false, valueNull = false;
        CQorError e = ReadIntColumn(read, L"PropID", id, idNull);
        if (e.IsSuccess())
            e = ReadIntColumn(read, L"PropValue", value, valueNull);
        if (e.IsFailed() || idNull || rights == nullptr)
            return e;
        rights->RemoveItemByID(id);
        rights->AddItem(CRightPropertyPtr(new CRightProperty(id, value, true)));
        return CQorErrorOKClass();
    }
    CQorError FillFieldOrder(CQorDBRead*, std::map<short, short>&) const override { return CQorErrorOKClass(); }
};

// The right ids of the stored forms, ascending.
std::vector<int> StoredRightIds()
{
    std::vector<int> ids;
    for (int id = 1; id <= 55; ++id)
        ids.push_back(id);
    for (int id = 1001; id <= 1033; ++id)
        ids.push_back(id);
    return ids;
}

std::wstring SaveRightStatement(int classId, int right, int value)
{
    CString sql;
    sql.Format(L"{call SaveSupervisorRightsClasses(%d, %d, %s, %d)}", classId, right,
               CUtils::encodeForDB_v2(GetRightDefaultName(right)).GetString(), value);
    return std::wstring(sql.GetString());
}

}  // namespace

CSupervisorRightsSerializator::CSupervisorRightsSerializator(int version)
{
    for (int id = 0; id <= 1033; ++id) {
        if (id > 55 && id < 1001)
            continue;
        if (version <= 1 && id > 54)
            break;
        const CString name = GetRightDefaultName(id);
        if (name.IsEmpty())
            continue;
        Register(MakeSerializatorSetGetNoDB<int, RIGHTS>(
            0, std::string(CStringA(name).GetString()), [id](RIGHTS& r, int value) { PutRight(r, id, value); },
            [id](const RIGHTS& r) { return RightValue(r, id); }));
    }
    Register(std::make_shared<CRightRowMember>());
}

std::map<int, std::unique_ptr<CQorSupervisorRightsSerializator>> CQorSupervisorRightsSerializator::_upSerializator;

CQorSupervisorRightsSerializator::CQorSupervisorRightsSerializator(int version) : m_version(version)
{
    Register(MakeSerializatorSetGet<int, CSupervisorRights>(
        0, "ID", L"SupervisorRightsClassDesc", L"RightsClassID", [](CSupervisorRights& r, int id) { r.SetID(id); },
        [](const CSupervisorRights& r) { return r.GetID(); }));
    Register(MakeSerializatorSetGet<CString, CSupervisorRights>(
        0, "Name", L"SupervisorRightsClassDesc", L"RightClassName",
        [](CSupervisorRights& r, const CString& name) { r.SetName(name); },
        [](const CSupervisorRights& r) { return r.GetName(); }));
    Register(MakeSerializatorSetGetContainer<RIGHTS, CSupervisorRights>(
        0, "Rights", [](CSupervisorRights& r, const RIGHTS& rights) { r.SetRightsArr(rights); },
        [](const CSupervisorRights& r) { return r.GetRightsArr(); },
        std::shared_ptr<const CQorSerializatorObj<RIGHTS>>(std::make_shared<CSupervisorRightsSerializator>(version))));
    SetTableIndex(std::string("supervisorrightsclassdesc"), L"RightsClassID", 1);
    SetTableIndex(std::string("supervisorrightsclasses2"), std::vector<std::wstring>{L"RightsClassID", L"PropId"}, 2);
}

CQorSupervisorRightsSerializator& CQorSupervisorRightsSerializator::GetSerializator(int version)
{
    std::unique_ptr<CQorSupervisorRightsSerializator>& slot = _upSerializator[version];
    if (!slot)
        slot.reset(new CQorSupervisorRightsSerializator(version));
    return *slot;
}

CQorSupervisorRightsSerializator& GetSupervisorRightsSerializator(int version)
{
    return CQorSupervisorRightsSerializator::GetSerializator(version == 1 ? 1 : 2);
}

std::vector<std::wstring> CQorSupervisorRightsSerializator::getDBInsert(const CSupervisorRights& rights) const
{
    std::vector<std::wstring> statements;
    CString insert;
    insert.Format(L"INSERT INTO SupervisorRightsClassDesc (RightsClassID, RightClassName) VALUES (%d, %s)",
                  rights.GetID(), CUtils::encodeForDB_v2(rights.GetName()).GetString());
    statements.emplace_back(insert.GetString());
    for (int id : StoredRightIds())
        statements.push_back(SaveRightStatement(rights.GetID(), id, rights.GetValue(id)));
    return statements;
}

std::vector<std::wstring> CQorSupervisorRightsSerializator::getDBUpdate(const CSupervisorRights& newer,
                                                                       const CSupervisorRights& older) const
{
    std::vector<std::wstring> statements;
    if (newer.GetName().CompareNoCase(older.GetName().GetString()) != 0) {
        CString update;
        update.Format(L"UPDATE SupervisorRightsClassDesc SET RightClassName = %s WHERE RightsClassID = %d",
                      CUtils::encodeForDB_v2(newer.GetName()).GetString(), newer.GetID());
        statements.emplace_back(update.GetString());
    }
    for (int id : StoredRightIds())
        if (newer.GetValue(id) != older.GetValue(id))
            statements.push_back(SaveRightStatement(newer.GetID(), id, newer.GetValue(id)));
    return statements;
}

std::vector<std::wstring> CQorSupervisorRightsSerializator::getDBDelete(const CSupervisorRights& rights) const
{
    CString rows, desc;
    rows.Format(L"DELETE FROM SupervisorRightsClasses2 WHERE RightsClassID = %d", rights.GetID());
    desc.Format(L"DELETE FROM SupervisorRightsClassDesc WHERE RightsClassID = %d", rights.GetID());
    return {std::wstring(rows.GetString()), std::wstring(desc.GetString())};
}

CQorDBStructure CQorSupervisorRightsSerializator::GetDBStructure(const CSupervisorRights& rights) const
{
    CQorDBStructure s = CQorSerializatorObj<CSupervisorRights>::GetDBStructure(rights);
    s.AddValue("supervisorrightsclasses2", L"rightsclassid", rights.GetID());
    s.AddValue("supervisorrightsclasses2", L"propid", -1);
    s.AddValue("supervisorrightsclasses2", L"propname", CString());
    s.AddValue("supervisorrightsclasses2", L"propvalue", std::int64_t{0});
    s.AddValue("supervisorrightsclassdesc", L"rightclassname", CString());
    return s;
}

CQorError CQorSupervisorRightsSerializator::DBTo(CSupervisorRights* scratch, CQorDBRead* read,
                                                 CSupervisorRightsContainer& container) const
{
    return ReadRightsClassRow(read, scratch, container,
                              [&](CSupervisorRights* entry) { return DBToMembers(entry, read); });
}

bool JsonFromValue(JSONVALUE& out, const CSupervisorRights& rights)
{
    return GetSupervisorRightsSerializator(2).JsonFrom(rights, out);
}

bool JsonToValue(const JSONVALUE& in, CSupervisorRights& rights)
{
    return GetSupervisorRightsSerializator(2).JsonTo(&rights, in);
}

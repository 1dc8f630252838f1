#include "sharedcore/settings/agentrightsserializator.h"

#include "baselib/sysinfo/utils.h"
#include "dbaccess/ops/dbread.h"
#include "sharedcore/entities/fieldinfo.h"
#include "sharedcore/framework/zunenums.h"
#include "sharedcore/settings/rightsclassrows.h"

namespace {

const wchar_t kToolsTable[] = L"AgentRightCustomTools";

// The value of a right, -1 when the set lacks it.
int RightOrMissing(const RIGHTS& rights, int id)
{
    const CRightPropertyPtr item = rights.GetItemByID(id);
    return item ? item->GetValue() : -1;
}

// Puts a new right object in the place of the old one: a read that fails
// half-way leaves the objects the class shares with its copy unchanged.
void PutRight(RIGHTS& rights, int id, int value)
{
    const CRightPropertyPtr old = rights.GetItemByID(id);
    rights.UpsertItem(CRightPropertyPtr(new CRightProperty(id, value, old ? old->IsVisible() : true)));
}

void ToolTypes(DWORD& nameType, DWORD& dataType)
{
    nameType = CQorFieldInfoArray::m_Instance.GetInfo(kToolsTable, L"CUSTOMTOOLNAME").m_dwType;
    dataType = CQorFieldInfoArray::m_Instance.GetInfo(kToolsTable, L"CUSTOMTOOLDATA").m_dwType;
}

std::wstring SaveRightStatement(int classId, const TAgentRightDefinition& def, int value)
{
    CString sql;
    sql.Format(L"{call SaveAgentRightsClasses(%d,%d,%s,%d)}", classId, def.m_nID,
               CUtils::encodeForDB_v2(CString(def.m_szStoredName)).GetString(), value);
    return std::wstring(sql.GetString());
}

std::wstring InsertToolStatement(int classId, const CAgentCustomToolDesc& tool, DWORD nameType, DWORD dataType)
{
    CString sql;
    sql.Format(L"INSERT INTO AgentRightCustomTools(RIGHTSCLASSID,CUSTOMTOOLTYPE,CUSTOMTOOLNAME,CUSTOMTOOLDATA) "
               L"VALUES(%d,%d,%s,%s)",
               classId, tool.m_nType, CUtils::encodeForDBWithFieldType(tool.m_strName, nameType).GetString(),
               CUtils::encodeForDBWithFieldType(tool.m_strData, dataType).GetString());
    return std::wstring(sql.GetString());
}

// A text column read by name; NULL sets `null`.
CQorError ReadText(CQorDBRead* read, const wchar_t* column, CString& value, bool& null)
{
    return qorserial::ReadColumn<CString>(read, column, value, null);
}

CQorError ReadInt(CQorDBRead* read, const wchar_t* column, int& value, bool& null)
{
    return qorserial::ReadColumn<int>(read, column, value, null);
}

void AddTextMember(JSONVALUE& object, const char* key, const CString& text)
{
    JSONVALUE value;
    qorserial::ValueForm<CString>::ToJson(text, value);
    object.AddMember(JSONVALUE(key, rapidjson::GetJSONAllocator()), value, rapidjson::GetJSONAllocator());
}

CString TextMember(const JSONVALUE& object, const char* key)
{
    CString text;
    const auto found = object.FindMember(key);
    if (found != object.MemberEnd())
        qorserial::ValueForm<CString>::FromJson(found->value, text);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------

CAgRightsSerializator::CAgRightsSerializator()
{
    int count = 0;
    const TAgentRightDefinition* defs = GetAgentRightDefs(count);
    for (int i = 0; i < count; ++i) {
        const int id = defs[i].m_nID;
        Register(MakeSerializatorSetGetNoDB<int, RIGHTS>(
            -1, std::string(CUtils::String2StringA(CString(defs[i].m_szStoredName), 0).GetString()),
            [id](RIGHTS& r, int value) { PutRight(r, id, value); },
            [id](const RIGHTS& r) { return RightOrMissing(r, id); }));
    }
    SetLogSource("CQorSerializatorObj<class RIGHTS>::JsonToMember");
}

CQorError CAgRightsSerializator::DBTo(RIGHTS* rights, CQorDBRead* read) const
{
    CQorError e = DBToMembers(rights, read);
    if (e.IsFailed())
        return e;
    int id = 0, value = 0;
    CString name;
    bool null = false;
    if ((e = ReadInt(read, L"PropID", id, null)).IsFailed() || null)
        return e;
    if ((e = ReadText(read, L"PropName", name, null)).IsFailed() || null)
        return e;
    if ((e = ReadInt(read, L"PropValue", value, null)).IsFailed() || null)
        return e;
    if (rights == nullptr)
        return CQorErrorOKClass();
    rights->RemoveItemByID(id);
    rights->AddItem(CRightPropertyPtr(new CRightProperty(id, value, true)));
    return CQorErrorOKClass();
}

// ---------------------------------------------------------------------------

CAgCusToolsSerializator::CAgCusToolsSerializator()
{
    SetLogSource("CQorSerializatorObj<class CAgentCustomToolDescArray>::JsonToMember");
}

bool CAgCusToolsSerializator::JsonFromDifferences(const CAgentCustomToolDescArray& tools,
                                                  const CAgentCustomToolDescArray*, JSONVALUE& out) const
{
    if (tools.GetSize() == 0)
        return true;
    if (!out.IsArray())
        out.SetArray();
    for (INT_PTR i = 0; i < tools.GetSize(); ++i) {
        const CAgentCustomToolDesc& tool = tools[i];
        JSONVALUE object(rapidjson::kObjectType);
        AddTextMember(object, "ToolType", GetCustomToolTypeName(tool.m_nType));
        AddTextMember(object, "ToolName", tool.m_strName);
        AddTextMember(object, "ToolData", tool.m_strData);
        out.PushBack(object, rapidjson::GetJSONAllocator());
    }
    return true;
}

bool CAgCusToolsSerializator::JsonToMember(CAgentCustomToolDescArray* tools, const JSONVALUE& v,
                                           const std::string&) const
{
    if (v.IsNull())
        return true;
    if (!v.IsArray() || tools == nullptr)
        return false;
    for (auto it = v.Begin(); it != v.End(); ++it) {
        CAgentCustomToolDesc tool;
        if (it->IsObject()) {
            tool.m_strName = TextMember(*it, "ToolName");
            tool.m_strData = TextMember(*it, "ToolData");
            tool.m_nType =
                TextMember(*it, "ToolType").CompareNoCase(GetCustomToolTypeName(1).GetString()) == 0 ? 1 : 0;
        }
        tools->Add(tool);
    }
    return true;
}

CQorError CAgCusToolsSerializator::DBTo(CAgentCustomToolDescArray* tools, CQorDBRead* read) const
{
    CQorError e = DBToMembers(tools, read);
    if (e.IsFailed())
        return e;
    DWORD nameType = 0, dataType = 0;
    ToolTypes(nameType, dataType);
    int type = 0;
    CString name, data;
    bool null = false;
    if ((e = ReadInt(read, L"CUSTOMTOOLTYPE", type, null)).IsFailed() || null)
        return e;
    if ((e = ReadText(read, L"CUSTOMTOOLNAME", name, null)).IsFailed() || null)
        return e;
    if ((e = ReadText(read, L"CUSTOMTOOLDATA", data, null)).IsFailed() || null)
        return e;
    if (tools == nullptr)
        return CQorErrorOKClass();
    name = CUtils::decodeFromDBWithFieldType(name, nameType);
    data = CUtils::decodeFromDBWithFieldType(data, dataType);
    for (INT_PTR i = 0; i < tools->GetSize(); ++i)
        if (tools->GetAt(i).m_strName.Compare(name.GetString()) == 0)
            return CQorErrorOKClass();
    CAgentCustomToolDesc tool;
    tool.m_strName = name;
    tool.m_strData = data;
    tool.m_nType = type;
    tools->Add(tool);
    return CQorErrorOKClass();
}

// ---------------------------------------------------------------------------

std::unique_ptr<CQorAgentRightsSerializator> CQorAgentRightsSerializator::_upSerializator;

CQorAgentRightsSerializator::CQorAgentRightsSerializator()
{
    Register(MakeSerializatorSetGet<int, CAgentRights>(
        -1, "ID", L"agentrightsclassdesc", L"RightsClassID", [](CAgentRights& r, int id) { r.SetID(id); },
        [](const CAgentRights& r) { return r.GetID(); }));
    Register(MakeSerializatorSetGet<CString, CAgentRights>(
        -1, "Name", L"agentrightsclassdesc", L"RightClassName",
        [](CAgentRights& r, const CString& name) { r.SetName(name); },
        [](const CAgentRights& r) { return r.GetName(); }));
    Register(MakeSerializatorSetGetContainer<RIGHTS, CAgentRights>(
        -1, "Rights", [](CAgentRights& r, const RIGHTS& rights) { r.SetRightsArr(rights); },
        [](const CAgentRights& r) { return r.GetRightsArr(); },
        std::shared_ptr<const CQorSerializatorObj<RIGHTS>>(std::make_shared<CAgRightsSerializator>())));
    Register(MakeSerializatorSetGetContainer<CAgentCustomToolDescArray, CAgentRights>(
        -1, "CustomTools", [](CAgentRights& r, const CAgentCustomToolDescArray& tools) { r.SetCustomTools(tools); },
        [](const CAgentRights& r) {
            CAgentCustomToolDescArray tools;
            r.GetCustomTools(tools);
            return tools;
        },
        std::shared_ptr<const CQorSerializatorObj<CAgentCustomToolDescArray>>(
            std::make_shared<CAgCusToolsSerializator>())));
    SetTableIndex(std::string("agentrightsclassdesc"), L"RightsClassID", 1);
    SetTableIndex(std::string("agentrightsclasses2"), std::vector<std::wstring>{L"RightsClassID", L"PropId"}, 2);
    SetTableIndex(std::string("agentrightcustomtools"), L"RightsClassID", 3);
    SetLogSource("CQorSerializatorObj<class CAgentRights>::JsonToMember");
}

CQorAgentRightsSerializator& CQorAgentRightsSerializator::GetSerializator()
{
    if (!_upSerializator)
        _upSerializator.reset(new CQorAgentRightsSerializator());
    return *_upSerializator;
}

std::vector<std::wstring> CQorAgentRightsSerializator::getDBInsert(const CAgentRights& rights) const
{
    DWORD nameType = 0, dataType = 0;
    if (rights.GetCustomToolCount() > 0)
        ToolTypes(nameType, dataType);
    return getDBInsert(rights, nameType, dataType);
}

std::vector<std::wstring> CQorAgentRightsSerializator::getDBInsert(const CAgentRights& rights, DWORD nameType,
                                                                  DWORD dataType) const
{
    std::vector<std::wstring> statements;
    CString insert;
    insert.Format(L"insert into agentrightsclassdesc (RightsClassID, RightClassName ) values (%d,%s)", rights.GetID(),
                  CUtils::encodeForDB_v2(rights.GetName()).GetString());
    statements.emplace_back(insert.GetString());
    int count = 0;
    const TAgentRightDefinition* defs = GetAgentRightDefs(count);
    for (int i = 0; i < count; ++i)
        statements.push_back(SaveRightStatement(rights.GetID(), defs[i], rights.GetValue(defs[i].m_nID)));
    CAgentCustomToolDescArray tools;
    rights.GetCustomTools(tools);
    for (INT_PTR i = 0; i < tools.GetSize(); ++i)
        statements.push_back(InsertToolStatement(rights.GetID(), tools[i], nameType, dataType));
    return statements;
}

std::vector<std::wstring> CQorAgentRightsSerializator::getDBUpdate(const CAgentRights& edited,
                                                                  const CAgentRights& stored) const
{
    DWORD nameType = 0, dataType = 0;
    if (edited.GetCustomToolCount() > 0)
        ToolTypes(nameType, dataType);
    return getDBUpdate(edited, stored, nameType, dataType);
}

std::vector<std::wstring> CQorAgentRightsSerializator::getDBUpdate(const CAgentRights& edited,
                                                                  const CAgentRights& stored, DWORD nameType,
                                                                  DWORD dataType) const
{
    std::vector<std::wstring> statements;
    if (edited.GetName().CompareNoCase(stored.GetName().GetString()) != 0) {
        CString update;
        update.Format(L"UPDATE agentrightsclassdesc set RightClassName=%s WHERE RightsClassID =%d",
                      CUtils::encodeForDB_v2(edited.GetName()).GetString(), edited.GetID());
        statements.emplace_back(update.GetString());
    }
    int count = 0;
    const TAgentRightDefinition* defs = GetAgentRightDefs(count);
    for (int i = 0; i < count; ++i) {
        const int id = defs[i].m_nID;
        if (edited.GetValue(id) != stored.GetValue(id))
            statements.push_back(SaveRightStatement(edited.GetID(), defs[i], edited.GetValue(id)));
    }
    CAgentCustomToolDescArray editedTools, storedTools;
    edited.GetCustomTools(editedTools);
    stored.GetCustomTools(storedTools);
    if (editedTools != storedTools) {
        CString remove;
        remove.Format(L"DELETE FROM AgentRightCustomTools WHERE RIGHTSCLASSID=%d", stored.GetID());
        statements.emplace_back(remove.GetString());
        for (INT_PTR i = 0; i < editedTools.GetSize(); ++i)
            statements.push_back(InsertToolStatement(edited.GetID(), editedTools[i], nameType, dataType));
    }
    return statements;
}

std::vector<std::wstring> CQorAgentRightsSerializator::getDBDelete(const CAgentRights& rights) const
{
    std::vector<std::wstring> statements;
    for (const wchar_t* head : {L"DELETE FROM agentrightsclasses2 WHERE RightsClassID=",
                                L"DELETE FROM agentRightsClassDesc WHERE RightsClassID=",
                                L"DELETE FROM AgentRightCustomTools WHERE RIGHTSCLASSID="}) {
        CString sql;
        sql.Format(L"%s%d", head, rights.GetID());
        statements.emplace_back(sql.GetString());
    }
    return statements;
}

CQorDBStructure CQorAgentRightsSerializator::GetDBStructure(const CAgentRights& rights) const
{
    CQorDBStructure s = CQorSerializatorObj<CAgentRights>::GetDBStructure(rights);
    const std::string rows = CQorDBStructure::To_key(std::string("agentrightsclasses2"));
    const std::string desc = CQorDBStructure::To_key(std::string("agentrightsclassdesc"));
    const std::string tools = CQorDBStructure::To_key(std::string("AgentRightCustomTools"));
    s.AddValue(rows, L"rightsclassid", rights.GetID());
    s.AddValue(rows, L"propid", -1);
    s.AddValue(rows, L"propname", CString());
    s.AddSqlValue(rows, L"propvalue", L"0.000000");
    s.AddValue(desc, L"rightclassname", CString());
    s.AddValue(tools, L"CUSTOMTOOLTYPE", -1);
    s.AddValue(tools, L"CUSTOMTOOLNAME", CString());
    s.AddValue(tools, L"CUSTOMTOOLDATA", CString());
    return s;
}

CQorError CQorAgentRightsSerializator::DBTo(CAgentRights* fresh, CQorDBRead* read,
                                            CAgentRightsContainer& container) const
{
    return ReadRightsClassRow(read, fresh, container, [&](CAgentRights* entry) { return DBToMembers(entry, read); });
}

bool JsonFromValue(JSONVALUE& out, const CAgentRights& rights)
{
    return CQorAgentRightsSerializator::GetSerializator().JsonFrom(rights, out);
}

bool JsonToValue(const JSONVALUE& in, CAgentRights& rights)
{
    return CQorAgentRightsSerializator::GetSerializator().JsonTo(&rights, in);
}

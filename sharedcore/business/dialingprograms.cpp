#include "sharedcore/business/dialingprograms.h"

#include <algorithm>
#include <climits>
#include <set>

#include "baselib/sysinfo/utils.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "sharedcore/business/rowreaders.h"
#include "sharedcore/business/sharefunctions.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "uiparts/propedit/editpropertiesbag.h"

namespace {

constexpr DWORD kBagFlags = 0x5007;
constexpr DWORD kBagChanged = 0x40000000;
constexpr DWORD kProgramInUse = 4;
constexpr int kAppend = INT_MAX;

CString HelpText()
{
    return LoadSharedCoreString(18061, CString(L"Select time interval for each day. Double click the list to edit/add new "
                                               L"entries.\r\nThe programs that are in use cannot be deleted."));
}

// Read once per process.
const CString& BagName()
{
    static const CString name = LoadSharedCoreString(18008, CString(L"Program Config"));
    return name;
}
const CString& AddCommandText()
{
    static const CString text = LoadSharedCoreString(18060, CString(L"Add a New Program"));
    return text;
}

// Runs one statement through the installed executor and audits it.
bool RunAudited(CDatabase* db, const CString& sql, const wchar_t* source, const CString& supervisor, int kind,
                const wchar_t* table)
{
    if (CShareFunctions::ExecuteSQL(db, sql, CString(source), 1) != 1)
        return false;
    CSupervisorActions::GetInstance().AddSupervisorAction(db, supervisor, kind, CString(table), sql);
    return true;
}

CString JoinIDs(const std::set<int>& ids)
{
    CString list;
    for (int id : ids) {
        CString one;
        one.Format(list.IsEmpty() ? L"%d" : L",%d", id);
        list += one;
    }
    return list;
}

// A program to be stored as a new one, its intervals with it: intervals
// keeping their keys would be deleted with the old rows and never written
// again.
void MakeNew(CQorValueProgramConfig& program)
{
    program.SetProgramID(0);
    for (int s = 0; s < program.GetDataCount(); ++s) {
        CProgramConfigData slot;
        program.GetDataAt(s, slot);
        slot.m_nItemData = 0;
        program.SetDataAt(s, slot);
    }
}

}  // namespace

// ---- the recordset ------------------------------------------------------------

CProgramCfgRecordset::CProgramCfgRecordset(CDatabase* db) : CQorDBRecordset(db) {}

CString CProgramCfgRecordset::GetDefaultSQL() const
{
    return L"SELECT p.PROGRAM_ID, p.PROGRAM_NAME, c.PROGRAM_CFG_ID, c.PROGRAM_DAY, c.PROGRAM_START, c.PROGRAM_END, "
           L"(SELECT COUNT(*) FROM dial_round_cfg d WHERE d.program_ID = p.PROGRAM_ID) + "
           L"(SELECT COUNT(*) FROM queues q WHERE q.WorkTimeProgramID = p.PROGRAM_ID) AS PROGRAM_USED "
           L"FROM tbl_programs p LEFT JOIN tbl_program_cfg c ON c.PROGRAM_ID = p.PROGRAM_ID "
           L"ORDER BY p.PROGRAM_ID, c.PROGRAM_CFG_ID";
}

void CProgramCfgRecordset::SetDefaults()
{
    m_cfgID = m_day = m_start = m_end = -1;
}

CQorError CProgramCfgRecordset::ReadRow()
{
    CQorError e;
    ReadRowNumber(*this, 0, m_programID, e);
    ReadRowText(*this, 1, m_name, e);
    bool anyNull = false;
    for (auto [column, member] : {std::pair<short, LONG*>{2, &m_cfgID}, {3, &m_day}, {4, &m_start}, {5, &m_end}})
        anyNull = ReadRowNumber(*this, column, *member, e) || anyNull;
    ReadRowNumber(*this, 6, m_used, e);
    m_hasInterval = anyNull ? FALSE : TRUE;
    return e;
}

int CProgramCfgRecordset::GetData(CProgramConfigData& data) const
{
    if (!m_hasInterval)
        return 0;
    data.m_nWeekDay = m_day;
    data.m_nStartTime = m_start;
    data.m_nStopTime = m_end;
    data.m_nItemData = m_cfgID;
    return 1;
}

// ---- the bag --------------------------------------------------------------------

CProgramCfgBag::CProgramCfgBag() : CQorPropertyBag(1, BagName().GetString(), nullptr, kBagFlags) {}

CProgramCfgBag::~CProgramCfgBag() = default;

CQorValueProgramConfig* CProgramCfgBag::ProgramOf(const CQorProperty* property)
{
    return property != nullptr ? dynamic_cast<CQorValueProgramConfig*>(property->GetPropValue()) : nullptr;
}

boost::intrusive_ptr<CQorProperty> CProgramCfgBag::NewProgramProperty(unsigned int programID,
                                                                      const CString& name) const
{
    CQorValueProgramConfig* value = new CQorValueProgramConfig();
    value->SetProgramID(programID);
    const CString help = HelpText();
    return boost::intrusive_ptr<CQorProperty>(new CQorProperty(0, value, name.GetString(), help.GetString()));
}

int CProgramCfgBag::LoadFromDatabase(CDatabase* db)
{
    Clear();
    if (db == nullptr)
        return 0;
    CProgramCfgRecordset rs(db);
    if (CShareFunctions::ExecuteSQLRead(rs, rs.GetDefaultSQL()) != 1)
        return 0;
    rs.SetDefaults();
    while (!rs.IsEOF()) {
        if (rs.ReadRow().IsSuccess()) {
            CQorProperty* program = FindProgram(rs.GetID());
            if (program == nullptr) {
                boost::intrusive_ptr<CQorProperty> added = NewProgramProperty(rs.GetID(), rs.GetName());
                if (rs.IsUsed())
                    added->SetFlags(kProgramInUse);
                AddProperty(added.get(), kAppend);
                program = added.get();
            }
            CProgramConfigData slot;
            if (rs.GetData(slot))
                ProgramOf(program)->AddData(slot);
        }
        rs.SetDefaults();
        if (CRecordsetMoveNext(rs).IsFailed())
            break;
    }
    CRecordsetClose(rs);
    return 1;
}

int CProgramCfgBag::SaveToDatabase(CDatabase* db, CString supervisor)
{
    if (db == nullptr || !db->IsOpen())
        return 0;
    PurifyIDs();
    int maxProgramID = 0, maxCfgID = 0;
    if (!UpdateInDatabase(db, maxProgramID, maxCfgID, supervisor))
        return 0;
    return AddNewInDatabase(db, maxProgramID, maxCfgID, supervisor);
}

int CProgramCfgBag::UpdateInDatabase(CDatabase* db, int& maxProgramID, int& maxCfgID, const CString& supervisor)
{
    const wchar_t* source = L"CProgramCfgBag::UpdateInDatabase";
    std::set<int> programs, cfgs;
    for (int i = 0; i < GetNrProperties(); ++i) {
        const CQorProperty* property = GetPropertyByIdx(i);
        const CQorValueProgramConfig* program = ProgramOf(property);
        if (program == nullptr || static_cast<int>(program->GetProgramID()) <= 0)
            continue;
        const int id = static_cast<int>(program->GetProgramID());
        programs.insert(id);
        CString sql;
        sql.Format(L"UPDATE tbl_programs SET PROGRAM_NAME = %s WHERE PROGRAM_ID = %d",
                   CUtils::encodeForDB_v2(property->GetPropName()).GetString(), id);
        if (!RunAudited(db, sql, source, supervisor, 1, L"tbl_programs"))
            return 0;
        for (int s = 0; s < program->GetDataCount(); ++s) {
            CProgramConfigData slot;
            program->GetDataAt(s, slot);
            if (slot.m_nItemData == 0)
                continue;
            cfgs.insert(slot.m_nItemData);
            sql.Format(L"UPDATE tbl_program_cfg SET PROGRAM_ID = %d, PROGRAM_DAY = %d, PROGRAM_START = %d, "
                       L"PROGRAM_END = %d WHERE PROGRAM_CFG_ID = %d",
                       id, slot.m_nWeekDay, slot.m_nStartTime, slot.m_nStopTime, slot.m_nItemData);
            if (!RunAudited(db, sql, source, supervisor, 1, L"tbl_program_cfg"))
                return 0;
        }
    }
    // What the bag no longer holds goes; a failed deletion is not fatal.
    CString sql = L"DELETE FROM tbl_programs";
    if (!programs.empty())
        sql += L" WHERE PROGRAM_ID NOT IN (" + JoinIDs(programs) + L")";
    RunAudited(db, sql, source, supervisor, 2, L"tbl_programs");
    sql = L"DELETE FROM tbl_program_cfg";
    if (!cfgs.empty())
        sql += L" WHERE PROGRAM_CFG_ID NOT IN (" + JoinIDs(cfgs) + L")";
    RunAudited(db, sql, source, supervisor, 2, L"tbl_program_cfg");
    maxProgramID = programs.empty() ? 0 : *programs.rbegin();
    maxCfgID = cfgs.empty() ? 0 : std::max(0, *cfgs.rbegin());
    return 1;
}

int CProgramCfgBag::AddNewInDatabase(CDatabase* db, int maxProgramID, int& maxCfgID, const CString& supervisor)
{
    const wchar_t* source = L"CProgramCfgBag::AddNewInDatabase";
    int result = 1;
    for (int i = 0; i < GetNrProperties(); ++i) {
        const CQorProperty* property = GetPropertyByIdx(i);
        const CQorValueProgramConfig* program = ProgramOf(property);
        if (program == nullptr)
            continue;
        int id = static_cast<int>(program->GetProgramID());
        CString sql;
        if (id == 0) {
            id = ++maxProgramID;
            sql.Format(L"INSERT INTO tbl_programs (PROGRAM_ID, PROGRAM_NAME) VALUES (%d, %s)", id,
                       CUtils::encodeForDB_v2(property->GetPropName()).GetString());
            if (!RunAudited(db, sql, source, supervisor, 0, L"tbl_programs"))
                return 0;
        }
        for (int s = 0; s < program->GetDataCount(); ++s) {
            CProgramConfigData slot;
            program->GetDataAt(s, slot);
            if (slot.m_nItemData != 0)
                continue;
            sql.Format(L"INSERT INTO tbl_program_cfg (PROGRAM_CFG_ID, PROGRAM_ID, PROGRAM_DAY, PROGRAM_START, "
                       L"PROGRAM_END) VALUES (%d, %d, %d, %d, %d)",
                       ++maxCfgID, id, slot.m_nWeekDay, slot.m_nStartTime, slot.m_nStopTime);
            // The other intervals are still written; the caller learns that
            // one was lost.
            if (!RunAudited(db, sql, source, supervisor, 0, L"tbl_program_cfg"))
                result = 0;
        }
    }
    return result;
}

void CProgramCfgBag::PurifyIDs()
{
    PurifyProgIDs();
    PurifyCfgIDs();
}

void CProgramCfgBag::PurifyProgIDs()
{
    std::set<unsigned int> seen;
    for (int i = 0; i < GetNrProperties(); ++i) {
        CQorValueProgramConfig* program = ProgramOf(GetPropertyByIdx(i));
        if (program == nullptr || program->GetProgramID() == 0)
            continue;
        if (!seen.insert(program->GetProgramID()).second)
            MakeNew(*program);
    }
}

void CProgramCfgBag::PurifyCfgIDs()
{
    std::set<int> seen;
    for (int i = 0; i < GetNrProperties(); ++i) {
        CQorValueProgramConfig* program = ProgramOf(GetPropertyByIdx(i));
        if (program == nullptr)
            continue;
        for (int s = 0; s < program->GetDataCount(); ++s) {
            CProgramConfigData slot;
            program->GetDataAt(s, slot);
            if (slot.m_nItemData != 0 && !seen.insert(slot.m_nItemData).second) {
                slot.m_nItemData = 0;
                program->SetDataAt(s, slot);
            }
        }
    }
}

int CProgramCfgBag::EditConfig()
{
    T_EditPropertiesBagParams params;
    params.strTitle = L"Dialing Programs Settings";
    params.strStateKey = L"ProgramConfiguration";
    return EditPropertyBag(this, &params) == IDOK ? 1 : 0;
}

int CProgramCfgBag::GetInterfaceCommands(CArray<COptionPair>& commands)
{
    commands.Add(COptionPair(AddCommandText(), 1));
    return 1;
}

int CProgramCfgBag::ExecuteInterfaceCommand(DWORD command)
{
    if (command == 1) {
        boost::intrusive_ptr<CQorProperty> program =
            NewProgramProperty(0, LoadSharedCoreString(18062, CString(L"New Program")));
        AddProperty(program.get(), kAppend);
        SetFlags(kBagChanged);
    }
    return 1;
}

int CProgramCfgBag::AddProperty(CQorProperty* property, int position)
{
    if (property == nullptr)
        return 0;
    CQorValueProgramConfig* program = ProgramOf(property);
    if (program != nullptr && program->GetProgramID() != 0 && FindProgram(program->GetProgramID()) != nullptr)
        MakeNew(*program);
    return CQorPropertyBag::AddProperty(property, position);
}

boost::intrusive_ptr<CQorProperty> CProgramCfgBag::CloneProperty(CQorPropertyBag* parent) const
{
    boost::intrusive_ptr<CProgramCfgBag> clone(new CProgramCfgBag());
    clone->SetParentSection(parent);
    clone->CopyPropAndSectionsFrom(this);
    if (GetPropValue() != nullptr)
        clone->SetPropValueCopy(GetPropValue());
    return clone;
}

CQorProperty* CProgramCfgBag::FindProgram(unsigned int programID) const
{
    for (int i = 0; i < GetNrProperties(); ++i) {
        CQorProperty* property = GetPropertyByIdx(i);
        const CQorValueProgramConfig* program = ProgramOf(property);
        if (program != nullptr && program->GetProgramID() == programID)
            return property;
    }
    return nullptr;
}

int CProgramCfgBag::GetProgramIDByIndex(int index) const
{
    const CQorValueProgramConfig* program =
        index >= 0 && index < GetNrProperties() ? ProgramOf(GetPropertyByIdx(index)) : nullptr;
    return program != nullptr ? static_cast<int>(program->GetProgramID()) : -1;
}

int CProgramCfgBag::CheckWorkTime(const CQorTime& time, int programID) const
{
    if (programID == -1)
        return 1;
    const CQorValueProgramConfig* program = ProgramOf(FindProgram(static_cast<unsigned int>(programID)));
    if (program == nullptr)
        return 0;
    const int day = time.GetDayOfWeek();
    const unsigned int now =
        static_cast<unsigned int>(time.GetHour() * 10000 + time.GetMinute() * 100 + time.GetSecond());
    for (int s = 0; s < program->GetDataCount(); ++s) {
        CProgramConfigData slot;
        program->GetDataAt(s, slot);
        if (slot.m_nWeekDay == day && static_cast<unsigned int>(slot.m_nStartTime) <= now &&
            now < static_cast<unsigned int>(slot.m_nStopTime))
            return 1;
    }
    return 0;
}

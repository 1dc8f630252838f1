#pragma once
// Dialing programs: named weekly timetables (tbl_programs with their
// intervals in tbl_program_cfg) that dial rounds and queue working times
// refer to by id. CProgramCfgBag holds all programs of the centre for the
// property editor: one property per program, its value the schedule.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "corevalues/values/qorpropertybag.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/settings/programconfigvalue.h"

class CDatabase;

// The programs with their intervals (one row per interval, one row with
// NULL interval columns for a program without any) and how often each is in
// use by dial rounds and queues.
class CProgramCfgRecordset : public CQorDBRecordset
{
public:
    explicit CProgramCfgRecordset(CDatabase* db = nullptr);

    CString GetDefaultConnect() const { return L"DSN=;"; }
    CString GetDefaultSQL() const;
    // The interval members back to -1.
    void SetDefaults();
    // Reads the current row; a NULL leaves a member as it was.
    CQorError ReadRow();

    unsigned int GetID() const { return static_cast<unsigned int>(m_programID); }
    CString GetName() const { return m_name; }
    int IsUsed() const { return m_used != 0 ? 1 : 0; }
    // 1 with the row's interval copied, 0 for a row without one.
    int GetData(CProgramConfigData& data) const;

    LONG m_programID = 0;
    CString m_name;
    LONG m_cfgID = -1;
    LONG m_day = -1;
    LONG m_start = -1;
    LONG m_end = -1;
    LONG m_used = 0;
    BOOL m_hasInterval = FALSE;
};

class CProgramCfgBag : public CQorPropertyBag
{
public:
    CProgramCfgBag();
    ~CProgramCfgBag() override;

    // Replaces the programs by those of the database; 0 when they cannot be
    // read.
    int LoadFromDatabase(CDatabase* db);
    // Updates the stored programs and intervals, deletes those the bag no
    // longer holds and inserts the new ones, each statement audited under
    // the supervisor's name. 0 when a statement failed (the tables may then
    // be partly written).
    int SaveToDatabase(CDatabase* db, CString supervisor);
    // Opens the property editor on the bag; 1 when the user confirmed.
    int EditConfig();

    int GetInterfaceCommands(CArray<COptionPair>& commands) override;
    // 1: a new, empty program.
    int ExecuteInterfaceCommand(DWORD command) override;
    // A program whose id the bag holds already comes in as a new program.
    int AddProperty(CQorProperty* property, int position) override;
    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;

    CQorProperty* FindProgram(unsigned int programID) const;
    // -1 when there is no property at the index.
    int GetProgramIDByIndex(int index) const;
    // 1 when the time lies in one of the program's intervals (-1: any time
    // is working time); 0 for an unknown program.
    int CheckWorkTime(const CQorTime& time, int programID) const;

    static CQorValueProgramConfig* ProgramOf(const CQorProperty* property);

protected:
    void PurifyIDs();
    void PurifyProgIDs();
    void PurifyCfgIDs();

private:
    int UpdateInDatabase(CDatabase* db, int& maxProgramID, int& maxCfgID, const CString& supervisor);
    int AddNewInDatabase(CDatabase* db, int maxProgramID, int& maxCfgID, const CString& supervisor);
    boost::intrusive_ptr<CQorProperty> NewProgramProperty(unsigned int programID, const CString& name) const;
};

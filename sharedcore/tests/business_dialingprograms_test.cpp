// Dialing programs: the schedule value (slots, archive form with the stop
// time before the start time, registration), the bag's working-time test and
// id rules, and loading and saving the programs on the centre database.
#include <gtest/gtest.h>

#include <vector>

#include "businesstest.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "platform/odbc/database.h"
#include "sharedcore/business/dialingprograms.h"
#include "sharedcore/business/sharefunctions.h"
#include "testsupport/centredatabase.h"

namespace {

CProgramConfigData Slot(int day, int start, int stop, int cfg)
{
    return CProgramConfigData{day, start, stop, cfg};
}

std::vector<BYTE> Store(CQorValueProgramConfig& value)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(value.SerializeQor(ar).IsSuccess());
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

CQorError Load(const std::vector<BYTE>& bytes, CQorValueProgramConfig& value)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    return value.SerializeQor(ar);
}

boost::intrusive_ptr<CQorProperty> Program(unsigned int id, const wchar_t* name,
                                           std::vector<CProgramConfigData> intervals)
{
    CQorValueProgramConfig* value = new CQorValueProgramConfig();
    value->SetProgramID(id);
    for (const CProgramConfigData& s : intervals)
        value->AddData(s);
    return boost::intrusive_ptr<CQorProperty>(new CQorProperty(0, value, name));
}

}  // namespace

TEST(ProgramConfigValue, SlotsArchiveAndRegistration)
{
    CQorValueProgramConfig value;
    value.SetProgramID(7);
    value.AddData(Slot(2, 90000, 170000, 11));
    value.AddData(Slot(3, 80000, 120000, -1));
    CProgramConfigData out = Slot(9, 9, 9, 9);
    EXPECT_FALSE(value.GetDataAt(-1, out));
    EXPECT_FALSE(value.GetDataAt(2, out));
    EXPECT_TRUE(out == Slot(9, 9, 9, 9));
    EXPECT_FALSE(value.SetDataAt(2, out));

    const std::vector<BYTE> bytes = Store(value);
    // The last slot as stored: day, stop, item data, start.
    ASSERT_GE(bytes.size(), 16u);
    const DWORD* tail = reinterpret_cast<const DWORD*>(bytes.data() + bytes.size() - 16);
    EXPECT_EQ(tail[0], 3u);
    EXPECT_EQ(tail[1], 120000u);
    EXPECT_EQ(tail[2], 0xFFFFFFFFu);
    EXPECT_EQ(tail[3], 80000u);
    CQorValueProgramConfig back;
    ASSERT_TRUE(Load(bytes, back).IsSuccess());
    EXPECT_TRUE(back.IsEqualValue(value));
    ASSERT_TRUE(back.GetDataAt(0, out));
    EXPECT_EQ(out.m_nStartTime, 90000);
    EXPECT_EQ(out.m_nStopTime, 170000);

    // The version byte follows the base part: a 1 there is refused.
    std::vector<BYTE> newer = bytes;
    newer[bytes.size() - 16 * 2 - 8 - 1] = 1;
    const CQorError refused = Load(newer, back);
    ASSERT_TRUE(refused.IsFailed());
    EXPECT_NE(refused.GetDisplayName().Find(L"Unknown serialize version 1"), -1)
        << CStringA(refused.GetDisplayName()).GetString();
    // A count the data cannot back fails without allocating for it.
    std::vector<BYTE> forged(bytes.begin(), bytes.end() - 32);
    forged[forged.size() - 4] = 0xFF;
    forged[forged.size() - 1] = 0x7F;
    EXPECT_TRUE(Load(forged, back).IsFailed());

    value.Clear();
    EXPECT_EQ(value.GetDataCount(), 0);
    EXPECT_EQ(value.GetProgramID(), 7u);

    boost::intrusive_ptr<CQorValue> made =
        CQorValueConstructor::GetInstance().ConstructValue(CQorValueType(QOR_TYPEID_PROGRAM_CONFIG, 0));
    EXPECT_NE(dynamic_cast<CQorValueProgramConfig*>(made.get()), nullptr);
}

TEST(DialingPrograms, WorkingTimeAndIdRules)
{
    CProgramCfgBag bag;
    bag.AddProperty(Program(4, L"Office", {Slot(2, 90000, 173000, 21)}).get(), INT_MAX);
    const struct {
        int hour, minute, second;
        int expected;
    } monday[] = {{9, 0, 0, 1}, {17, 29, 59, 1}, {17, 30, 0, 0}, {8, 59, 59, 0}};
    for (const auto& t : monday)
        EXPECT_EQ(bag.CheckWorkTime(CQorTime(2026, 12, 14, t.hour, t.minute, t.second), 4), t.expected)
            << t.hour << ":" << t.minute << ":" << t.second;
    EXPECT_EQ(bag.CheckWorkTime(CQorTime(2026, 12, 15, 10, 0, 0), 4), 0) << "a Tuesday";
    EXPECT_EQ(bag.CheckWorkTime(CQorTime(2026, 12, 15, 3, 0, 0), -1), 1);
    EXPECT_EQ(bag.CheckWorkTime(CQorTime(2026, 12, 14, 10, 0, 0), 5), 0);

    // A copy of a held program comes in as a new one, intervals and all.
    bag.AddProperty(Program(4, L"Copy", {Slot(3, 1, 2, 22)}).get(), INT_MAX);
    EXPECT_EQ(bag.GetProgramIDByIndex(1), 0);
    CProgramConfigData slot;
    ASSERT_TRUE(CProgramCfgBag::ProgramOf(bag.GetPropertyByIdx(1))->GetDataAt(0, slot));
    EXPECT_EQ(slot.m_nItemData, 0);
    EXPECT_EQ(bag.GetProgramIDByIndex(2), -1);
    EXPECT_EQ(bag.AddProperty(nullptr, 0), 0);

    CArray<COptionPair> commands;
    EXPECT_EQ(bag.GetInterfaceCommands(commands), 1);
    ASSERT_EQ(commands.GetSize(), 1);
    EXPECT_EQ(commands[0].GetDescription(), CString(L"Add a New Program"));
    EXPECT_EQ(bag.ExecuteInterfaceCommand(1), 1);
    ASSERT_EQ(bag.GetNrProperties(), 3);
    EXPECT_EQ(bag.GetPropertyByIdx(2)->GetPropName(), CString(L"New Program"));
    EXPECT_EQ(CProgramCfgBag::ProgramOf(bag.GetPropertyByIdx(2))->GetDataCount(), 0);
    EXPECT_TRUE(bag.IsFlagSet(0x40000000));

    boost::intrusive_ptr<CQorProperty> clone = bag.CloneProperty(nullptr);
    auto* copy = dynamic_cast<CProgramCfgBag*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNrProperties(), 3);
    EXPECT_EQ(copy->GetProgramIDByIndex(0), 4);
    EXPECT_NE(copy->GetPropertyByIdx(0), bag.GetPropertyByIdx(0));
}

namespace {

class DialingProgramsDB : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const CString connect = qortest::CentreDatabaseConnectString();
        if (connect.IsEmpty())
            GTEST_SKIP() << "centre database not available: " << qortest::CentreDatabaseFailure();
        ASSERT_TRUE(m_db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
        CShareFunctions::m_pfnExecuteSQL = &qortest::PlainExecute;
        CShareFunctions::m_pfnExecuteSQLRead = &qortest::PlainRead;
        for (const wchar_t* t : {L"TBL_PROGRAMS", L"TBL_PROGRAM_CFG"}) {
            m_db.ExecuteSQL((CString(L"DROP TABLE IF EXISTS keep_") + t).GetString());
            m_db.ExecuteSQL((CString(L"CREATE TABLE keep_") + t + L" AS SELECT * FROM " + t).GetString());
        }
    }
    void TearDown() override
    {
        CShareFunctions::m_pfnExecuteSQL = nullptr;
        CShareFunctions::m_pfnExecuteSQLRead = nullptr;
        if (!m_db.IsOpen())
            return;
        for (const wchar_t* t : {L"TBL_PROGRAMS", L"TBL_PROGRAM_CFG"}) {
            m_db.ExecuteSQL((CString(L"DELETE FROM ") + t).GetString());
            m_db.ExecuteSQL((CString(L"INSERT INTO ") + t + L" SELECT * FROM keep_" + t).GetString());
            m_db.ExecuteSQL((CString(L"DROP TABLE keep_") + t).GetString());
        }
        m_db.Close();
    }
    void Seed()
    {
        m_db.ExecuteSQL(L"DELETE FROM TBL_PROGRAM_CFG");
        m_db.ExecuteSQL(L"DELETE FROM TBL_PROGRAMS");
        m_db.ExecuteSQL(L"INSERT INTO TBL_PROGRAMS VALUES (3, 'Three'), (5, 'Five'), (7, 'Seven')");
        m_db.ExecuteSQL(L"INSERT INTO TBL_PROGRAM_CFG VALUES (1, 3, 2, 90000, 120000), (2, 3, 3, 90000, 120000), "
                        L"(3, 5, 4, 80000, 90000), (4, 7, 6, 100000, 110000)");
    }
    LONG Count(const wchar_t* sql) { return qortest::SingleNumber(m_db, sql); }

    CDatabase m_db;
};

}  // namespace

TEST_F(DialingProgramsDB, LoadEditAndSave)
{
    Seed();
    m_db.ExecuteSQL(L"INSERT INTO TBL_PROGRAMS VALUES (9, 'Empty')");
    CProgramCfgBag bag;
    ASSERT_EQ(bag.LoadFromDatabase(&m_db), 1);
    ASSERT_EQ(bag.GetNrProperties(), 4);
    EXPECT_EQ(bag.GetProgramIDByIndex(0), 3);
    EXPECT_EQ(CProgramCfgBag::ProgramOf(bag.FindProgram(3))->GetDataCount(), 2);
    EXPECT_EQ(CProgramCfgBag::ProgramOf(bag.FindProgram(9))->GetDataCount(), 0) << "a program without intervals";
    EXPECT_EQ(bag.FindProgram(5)->GetPropName(), CString(L"Five"));

    // Program 5 deleted, 3 renamed and given another interval, a new one
    // added: 5 and its interval go, the new program gets 8.
    bag.RemoveProperty(bag.FindProgram(5));
    bag.RemoveProperty(bag.FindProgram(9));
    bag.FindProgram(3)->SetPropName(L"O'Three");
    CProgramCfgBag::ProgramOf(bag.FindProgram(3))->AddData(Slot(5, 1000, 2000, 0));
    bag.AddProperty(Program(0, L"Night", {Slot(1, 0, 60000, 0), Slot(7, 0, 60000, 0)}).get(), INT_MAX);
    ASSERT_EQ(bag.SaveToDatabase(&m_db, CString(L"SUP1")), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAMS WHERE PROGRAM_ID = 5"), 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAM_CFG WHERE PROGRAM_ID = 5"), 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAMS WHERE PROGRAM_ID = 8 AND PROGRAM_NAME = 'Night'"), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAM_CFG WHERE PROGRAM_ID = 8"), 2);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAMS WHERE PROGRAM_NAME = 'O''Three'"), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAM_CFG WHERE PROGRAM_ID = 3"), 3);
    EXPECT_EQ(Count(L"SELECT MAX(PROGRAM_CFG_ID) FROM TBL_PROGRAM_CFG"), 7);

    CProgramCfgBag again;
    ASSERT_EQ(again.LoadFromDatabase(&m_db), 1);
    EXPECT_EQ(again.GetNrProperties(), 3);
    EXPECT_EQ(again.CheckWorkTime(CQorTime(2026, 12, 19, 3, 0, 0), 8), 1) << "Saturday night";

    // An empty bag empties both tables.
    CProgramCfgBag empty;
    ASSERT_EQ(empty.SaveToDatabase(&m_db, CString(L"SUP1")), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAMS"), 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAM_CFG"), 0);
    EXPECT_EQ(empty.SaveToDatabase(nullptr, CString()), 0);
}

TEST_F(DialingProgramsDB, ProgramsLoadedTwiceAreStoredAsNewOnes)
{
    Seed();
    CProgramCfgBag bag;
    ASSERT_EQ(bag.LoadFromDatabase(&m_db), 1);
    // Program 5's row read as a second program 3 (as a merge of two loads
    // could give): it is stored as a new program, its interval with it.
    CProgramCfgBag::ProgramOf(bag.FindProgram(5))->SetProgramID(3);
    ASSERT_EQ(bag.SaveToDatabase(&m_db, CString(L"SUP1")), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAMS"), 3);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAMS WHERE PROGRAM_ID = 8 AND PROGRAM_NAME = 'Five'"), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAM_CFG WHERE PROGRAM_ID = 3"), 2);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM TBL_PROGRAM_CFG WHERE PROGRAM_ID = 8 AND PROGRAM_DAY = 4"), 1)
        << "the interval moves with its program";

    // Without a read executor nothing loads.
    CShareFunctions::m_pfnExecuteSQLRead = nullptr;
    CProgramCfgBag none;
    EXPECT_EQ(none.LoadFromDatabase(&m_db), 0);
}

// Recording paths with their states: the persisted forms byte for byte (the
// 13-byte state, its hex text, the list buffer, the ini entries), the rules
// that decide whether a path is fit for recording, the list look-ups and the
// parsing of ";"-separated path texts.
#include <gtest/gtest.h>

#include "baselib/buffers/hextext.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/networkpath.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/sysinfo/privateprofile.h"
#include "testsupport/files.h"
#include "netlink/storage/qorstoragepath.h"
#include "sharedcore/recording/recpathdata.h"

namespace {

std::shared_ptr<CQorPath> Local(const wchar_t* folder) { return std::make_shared<CLocalPath>(CString(folder)); }

CRecPathData WithState(std::shared_ptr<CQorPath> path, int readable, int writable, DWORD freeMB)
{
    CRecPathData record(std::move(path));
    CPathInfo info;
    info.m_readable = readable;
    info.m_writable = writable;
    info.m_availableMB = freeMB;
    record.SetPathInfo(info);
    return record;
}

std::string Hex(const CSmartBuffer& buffer)
{
    CString text;
    Bin2String(buffer.GetReadBuffer(0), buffer.GetUsedSize(), text);
    return std::string(CStringA(text).GetString());
}

}  // namespace

TEST(RecPathData, StateTextIsTheThirteenGoldenBytes)
{
    CRecPathData record = WithState(Local(L"/rec"), 1, 1, 1000);
    CString text;
    ASSERT_TRUE(record.SavePathInfo(text).IsSuccess());
    EXPECT_EQ(CString(L"000100000001000000e8030000"), text);

    CRecPathData loaded;
    ASSERT_TRUE(loaded.LoadPathInfo(text).IsSuccess());
    EXPECT_TRUE(loaded.IsReadable());
    EXPECT_TRUE(loaded.IsWritable());
    EXPECT_EQ(1000, loaded.GetPathFreeSpaceMB());

    // Too short, odd length and a later version all leave the state alone.
    const struct {
        const wchar_t* text;
        bool invalidArg;
    } bad[] = {{L"0001", false}, {L"000100000001000000e803000", true}, {L"010100000001000000e8030000", false}};
    for (const auto& c : bad) {
        CQorError result = loaded.LoadPathInfo(CString(c.text));
        EXPECT_TRUE(result.IsFailed()) << CStringA(c.text).GetString();
        if (c.invalidArg) {
            EXPECT_EQ(CQorError(static_cast<LONG>(E_INVALIDARG)), result);
        }
        EXPECT_EQ(1000, loaded.GetPathFreeSpaceMB());
        EXPECT_TRUE(loaded.IsWritable());
    }
    EXPECT_EQ(CString(L"Unknown serialize version 1"),
              loaded.LoadPathInfo(CString(L"010100000001000000e8030000")).GetDisplayName());

    EXPECT_EQ(CQorError(static_cast<LONG>(E_INVALIDARG)), record.SavePathInfo(static_cast<CSmartBuffer*>(nullptr)));
    EXPECT_EQ(CQorError(static_cast<LONG>(E_INVALIDARG)), loaded.LoadPathInfo(static_cast<CSmartBuffer*>(nullptr)));
}

TEST(RecPathData, ListBufferIsGoldenAndReadsBack)
{
    CRecPathDataArray empty;
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    ASSERT_TRUE(empty.Save(buffer.get()).IsSuccess());
    EXPECT_EQ("00000000", Hex(*buffer));
    CRecPathDataArray back;
    back.Add(Local(L"/x"));
    ASSERT_TRUE(back.Load(buffer.get()).IsSuccess());
    EXPECT_EQ(0, back.GetSize());

    CRecPathDataArray list;
    list.Add(WithState(Local(L"/r"), 1, 1, 1000));
    list.Add(WithState(Local(L"/s"), 1, 0, 0));
    buffer = new CSmartBuffer(4096);
    ASSERT_TRUE(list.Save(buffer.get()).IsSuccess());
    // count 2; path record: format 1, type 1, version 0, "/r" as an archive
    // Unicode string; then the state.
    EXPECT_EQ("02000000"
              "0100010000fffeff022f007200"
              "000100000001000000e8030000"
              "0100010000fffeff022f007300"
              "00010000000000000000000000",
              Hex(*buffer));
    ASSERT_TRUE(back.Load(buffer.get()).IsSuccess());
    ASSERT_EQ(2, back.GetSize());
    EXPECT_EQ(CString(L"/r"), back[0].GetDisplay());
    EXPECT_EQ(1000, back[0].GetPathFreeSpaceMB());
    EXPECT_EQ(CString(L"/s"), back[1].GetDisplay());
    EXPECT_FALSE(back[1].IsWritable());
    EXPECT_EQ(0u, back[1].GetLastNotifySupervisorTick());
}

TEST(RecPathData, ListLoadStopsAtTheFirstBadEntryAndRefusesShortCounts)
{
    CRecPathDataArray list;
    list.Add(WithState(Local(L"/r"), 1, 1, 5));
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    ASSERT_TRUE(list.Save(buffer.get()).IsSuccess());
    // A count claiming far more entries than the bytes hold.
    int hostile = 0x7fffffff;
    std::memcpy(buffer->GetBufferForWrite(0, 4), &hostile, 4);
    CRecPathDataArray back;
    EXPECT_TRUE(back.Load(buffer.get()).IsFailed());
    ASSERT_EQ(1, back.GetSize());
    EXPECT_EQ(CString(L"/r"), back[0].GetDisplay());

    boost::intrusive_ptr<CSmartBuffer> shortBuffer(new CSmartBuffer(4096));
    const BYTE three[3] = {1, 0, 0};
    shortBuffer->Write(three, 3);
    EXPECT_EQ(CQorError(static_cast<LONG>(E_POINTER)), back.Load(shortBuffer.get()));
    EXPECT_EQ(0, back.GetSize());
    EXPECT_EQ(CQorError(static_cast<LONG>(E_INVALIDARG)), back.Load(nullptr));
}

TEST(RecPathData, IniEntriesAreGoldenAndSkipWhatCannotBeStored)
{
    qortest::TempFolder folder;
    const std::wstring ini = folder.Wide("paths.ini");
    CRecPathDataList records;
    records.Add(CRecPathData(Local(L"/r")));
    records.Add(CRecPathData());  // no path: cannot be saved, leaves no gap
    records.Add(CRecPathData(Local(L"/s")));
    WritePrivateProfilePath(L"Rec", L"P", records, ini.c_str());

    // The ini file is UTF-16 text; its content here is ASCII.
    std::string text;
    for (char c : qortest::ReadAll(folder.Path() / "paths.ini"))
        if (c != '\0')
            text += c;
    EXPECT_NE(std::string::npos, text.find("P_0____SIZE=26")) << text;
    EXPECT_NE(std::string::npos, text.find("P_0=0100010000fffeff022f007200")) << text;
    EXPECT_NE(std::string::npos, text.find("P_1=0100010000fffeff022f007300")) << text;
    EXPECT_NE(std::string::npos, text.find("P_COUNT=2")) << text;
    EXPECT_EQ(std::string::npos, text.find("P_2")) << text;

    CRecPathDataList back;
    GetPrivateProfilePath(L"Rec", L"P", back, ini.c_str());
    ASSERT_EQ(2, back.GetSize());
    EXPECT_EQ(CString(L"/r"), back[0].GetDisplay());
    EXPECT_EQ(CString(L"/s"), back[1].GetDisplay());

    // A count beyond the keys present skips the missing ones.
    WritePrivateProfileInt(L"Rec", L"P_COUNT", 3, ini.c_str());
    GetPrivateProfilePath(L"Rec", L"P", back, ini.c_str());
    EXPECT_EQ(2, back.GetSize());
    GetPrivateProfilePath(L"Rec", L"Nothing", back, ini.c_str());
    EXPECT_EQ(0, back.GetSize());
}

TEST(RecPathData, SpaceRulesKeepRoomOnTheSystemDrive)
{
    const CString savedSystem = CRecPathData::g_strSystemFolder;
    CRecPathData::g_strSystemFolder = L"C:\\Windows";
    const struct {
        std::shared_ptr<CQorPath> path;
        DWORD freeMB;
        DWORD required;
        bool hasSpace;
    } cases[] = {
        {Local(L"C:\\rec"), 400, 100, false},  // the system drive keeps 512
        {Local(L"C:\\rec"), 400, 0, false},
        {Local(L"c:\\rec"), 600, 100, true},   // the drive compares ignoring case
        {Local(L"D:\\rec"), 400, 100, true},
        {Local(L"/var/rec"), 400, 100, true},
        {std::make_shared<CNetworkPath>(CString(L"C:\\share"), nullptr), 400, 100, true},
        {nullptr, 0, 0, true},
        {nullptr, 0, 1, false},
    };
    for (const auto& c : cases) {
        CRecPathData record = WithState(c.path, 1, 1, c.freeMB);
        EXPECT_EQ(c.hasSpace, record.HasSpace(c.required) != FALSE) << CStringA(record.GetDisplay()).GetString();
        EXPECT_EQ(c.hasSpace, record.IsRightForRecord(c.required) != FALSE);
        CRecPathData readOnly = WithState(c.path, 1, 0, c.freeMB);
        EXPECT_FALSE(readOnly.IsRightForRecord(c.required));
    }
    CRecPathData::g_strSystemFolder = savedSystem;

    CRecPathData empty;
    EXPECT_EQ(CString(L"Empty path"), empty.GetDisplay());
    empty.RefreshPathData();
    EXPECT_EQ(CPathInfo(), empty.GetPathInfo());
}

TEST(RecPathData, RefreshReadsTheFolderAndZeroesRoomOfReadOnlyFolders)
{
    qortest::TempFolder folder;
    CRecPathData writable(std::make_shared<CLocalPath>(CString(folder.Wide("w").c_str())));
    writable.RefreshPathData();
    EXPECT_TRUE(writable.IsReadable());
    EXPECT_TRUE(writable.IsWritable());
    EXPECT_GT(writable.GetPathFreeSpaceMB(), 0);

    const std::filesystem::path readOnly = folder.Path() / "ro";
    std::filesystem::create_directory(readOnly);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    CRecPathData record(std::make_shared<CLocalPath>(CString(folder.Wide("ro").c_str())));
    record.RefreshPathData();
    if (::geteuid() != 0) {  // root writes everywhere
        EXPECT_TRUE(record.IsReadable());
        EXPECT_FALSE(record.IsWritable());
        EXPECT_EQ(0, record.GetPathFreeSpaceMB());
    }
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

TEST(RecPathData, ListLookUpsMatchBySamePath)
{
    CRecPathDataArray list;
    EXPECT_EQ(0, list.Add(Local(L"/a")));
    EXPECT_EQ(1, list.Add(Local(L"/b")));
    CQorPathList more;
    more.Add(Local(L"/c"));
    EXPECT_EQ(2, list.Append(more));
    ASSERT_EQ(3, list.GetSize());

    CRecPathData found;
    EXPECT_TRUE(list.GetData(Local(L"/B"), found));  // local folders compare ignoring case
    EXPECT_EQ(CString(L"/b"), found.GetDisplay());
    EXPECT_FALSE(list.GetData(Local(L"/z"), found));

    list.UpdateData(WithState(Local(L"/z"), 1, 1, 9));
    EXPECT_EQ(3, list.GetSize());
    list.UpdateData(WithState(Local(L"/b"), 1, 1, 9));
    EXPECT_EQ(9, list[1].GetPathFreeSpaceMB());
    list.SetData(WithState(Local(L"/z"), 1, 1, 7));
    ASSERT_EQ(4, list.GetSize());
    EXPECT_EQ(7, list[3].GetPathFreeSpaceMB());
    EXPECT_EQ(2, list.CountWritable());
    EXPECT_EQ(2, list.CountRightForRecord(5));
    EXPECT_EQ(1, list.CountRightForRecord(8));

    // A stored record without a path matches nothing.
    CRecPathDataArray withEmpty;
    withEmpty.CRecPathDataList::Add(CRecPathData());
    withEmpty.SetData(CRecPathData());
    EXPECT_EQ(2, withEmpty.GetSize());
}

TEST(RecPathData, SetPathsParsesEachPartAndKeepsTheGoodOnes)
{
    CQorPathUtil::GetInstance();
    const struct {
        const wchar_t* text;
        bool all;
        std::vector<const wchar_t*> displays;
    } cases[] = {
        {L"", true, {}},
        {L"  /a ; /b  ", true, {L"/a", L"/b"}},
        {L"/a;;/b", false, {L"/a", L"/b"}},
        {L"/a;", false, {L"/a"}},
        {L"/a;not a path", false, {L"/a"}},
    };
    for (const auto& c : cases) {
        CRecPathDataArray list;
        list.Add(Local(L"/old"));
        EXPECT_EQ(c.all, list.SetPaths(CString(c.text), CString()) != FALSE) << CStringA(c.text).GetString();
        ASSERT_EQ(static_cast<INT_PTR>(c.displays.size()), list.GetSize()) << CStringA(c.text).GetString();
        for (std::size_t i = 0; i < c.displays.size(); ++i)
            EXPECT_EQ(CString(c.displays[i]), list[static_cast<INT_PTR>(i)].GetDisplay());
    }
    CRecPathData server;
    ASSERT_TRUE(server.SetPath(CString(L"qor://127.0.0.1:7000/rec"), CString()));
    EXPECT_EQ(CQorPath::PT_BRANTIS_STORAGE, server.GetPath()->GetPathType());
}

#include <gtest/gtest.h>

#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "dbaccess/remote/listensettings.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {

std::vector<BYTE> Store(CQorValue& value)
{
    CMemFile memory(1024);
    {
        CArchive ar(&memory, CArchive::store, 4096);
        EXPECT_TRUE(value.SerializeQor(ar).IsSuccess());
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(memory.GetLength()));
    memory.SeekToBegin();
    memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

CQorError Load(CQorValue& value, std::vector<BYTE> bytes)
{
    CMemFile memory(bytes.data(), static_cast<UINT>(bytes.size()), 0);
    CArchive ar(&memory, CArchive::load, 4096);
    CQorError result = value.SerializeQor(ar);
    ar.Abort();
    return result;
}

}  // namespace

TEST(DBRemoteSettings, DefaultsHoldTheEightElementsWithTheirTypes)
{
    CQorValueConnListenSettings settings;
    EXPECT_EQ(100, settings.GetValueType());
    ASSERT_EQ(8, settings.GetNrValues());
    EXPECT_EQ(static_cast<int>(QOR_TYPEID_FOLDER), settings.GetValue(0)->GetValueType());
    EXPECT_EQ(CString(L"QorSQL"), settings.GetFileRoot());
    EXPECT_EQ(20000u, settings.GetErrorTimeout());
    EXPECT_EQ(-1, settings.GetIntElement(QOR_LISTEN_DBDOWN_TRIES, 0));
    EXPECT_EQ(5, settings.GetIntElement(QOR_LISTEN_TIMEOUT_TRIES, 0));
    EXPECT_EQ(7u, settings.GetDWORDElement(QOR_LISTEN_OLD_FILES_DAYS, 0));
    EXPECT_EQ(15u, settings.GetDWORDElement(QOR_LISTEN_QUERY_TIMEOUT, 0));
    EXPECT_EQ(14u, settings.GetDWORDElement(QOR_LISTEN_GOOD_FILES_DAYS, 0));
    EXPECT_EQ(CString(L"Folder"), settings.GetValueName(0));
    EXPECT_NE(-1, settings.GetValueDesc(1).Find(L"'qordbfile'"));
    EXPECT_EQ(CString(L"Good Files Interval"), settings.GetValueName(7));

    boost::intrusive_ptr<CQorValue> clone(settings.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(100, clone->GetValueType());
    auto* copy = dynamic_cast<CQorValueConnListenSettings*>(clone.get());
    ASSERT_NE(nullptr, copy);
    copy->SetFileRoot(L"Other");
    EXPECT_EQ(CString(L"QorSQL"), settings.GetFileRoot());
}

TEST(DBRemoteSettings, OlderValueWithThreeElementsGainsTheRestOnFirstAccess)
{
    CQorValueComposite older;
    older.AddValue(new CQorValueFolder(CString(L"/data/queue")), L"Folder", L"");
    older.AddValue(new CQorValueSimple(CString(L"Calls")), L"File Root", L"");
    older.AddValue(new CQorValueSimple(4000u), L"Error Timeout", L"");
    CQorValueConnListenSettings settings;
    ASSERT_TRUE(Load(settings, Store(older)).IsSuccess());
    EXPECT_EQ(3, settings.GetNrValues());
    EXPECT_EQ(CString(L"/data/queue"), settings.GetFolder());
    EXPECT_EQ(8, settings.GetNrValues());
    EXPECT_EQ(CString(L"Calls"), settings.GetFileRoot());
    EXPECT_EQ(4000u, settings.GetErrorTimeout());
    EXPECT_EQ(-1, settings.GetIntElement(QOR_LISTEN_DBDOWN_TRIES, 0));
    EXPECT_EQ(5, settings.GetIntElement(QOR_LISTEN_TIMEOUT_TRIES, 0));
    EXPECT_EQ(7u, settings.GetDWORDElement(QOR_LISTEN_OLD_FILES_DAYS, 0));
    EXPECT_EQ(15u, settings.GetDWORDElement(QOR_LISTEN_QUERY_TIMEOUT, 0));
    EXPECT_EQ(14u, settings.GetDWORDElement(QOR_LISTEN_GOOD_FILES_DAYS, 0));
}

TEST(DBRemoteSettings, ErrorTimeoutIsClamped)
{
    const struct { DWORD given, stored; } cases[] = {{50, 200}, {900000, 600000}, {0, 200}, {600000, 600000},
                                                     {200, 200}, {12345, 12345}};
    for (const auto& c : cases) {
        CQorValueConnListenSettings settings;
        settings.SetErrorTimeout(c.given);
        EXPECT_EQ(c.stored, settings.GetErrorTimeout()) << c.given;
        EXPECT_EQ(static_cast<int>(QOR_TYPEID_SIMPLE | QORVALUE_SIMPLE_DWORD),
                  static_cast<int>(settings.GetValue(2)->GetFullType()));
    }
}

TEST(DBRemoteSettings, SettersKeepTheElementTypesAndSetFolderNeedsAFolderElement)
{
    CQorValueConnListenSettings settings;
    settings.SetFolder(L"/queue/a");
    settings.SetDBDownTries(3);
    settings.SetTimeoutTries(-2);
    settings.SetOldFilesInterval(1);
    settings.SetQueryTimeout(9);
    settings.SetGoodFilesInterval(2);
    EXPECT_EQ(CString(L"/queue/a"), settings.GetFolder());
    EXPECT_EQ(3, settings.GetIntElement(QOR_LISTEN_DBDOWN_TRIES, 0));
    EXPECT_EQ(-2, settings.GetIntElement(QOR_LISTEN_TIMEOUT_TRIES, 0));
    EXPECT_EQ(1u, settings.GetDWORDElement(QOR_LISTEN_OLD_FILES_DAYS, 0));
    EXPECT_EQ(9u, settings.GetDWORDElement(QOR_LISTEN_QUERY_TIMEOUT, 0));
    EXPECT_EQ(2u, settings.GetDWORDElement(QOR_LISTEN_GOOD_FILES_DAYS, 0));

    // A folder stored as plain text is not replaced by SetFolder.
    settings.SetValue(0, boost::intrusive_ptr<CQorValue>(new CQorValueSimple(CString(L"/as/text"))));
    settings.SetFolder(L"/elsewhere");
    EXPECT_EQ(CString(L"/as/text"), settings.GetFolder());
}

TEST(DBRemoteSettings, SameLocationIgnoresCaseOfFolderAndRoot)
{
    const struct { const wchar_t *folderA, *rootA, *folderB, *rootB; bool same; } cases[] = {
        {L"/Queue/A", L"Calls", L"/queue/a", L"CALLS", true},
        {L"/queue/a", L"Calls", L"/queue/a", L"Agents", false},
        {L"/queue/a", L"Calls", L"/queue/b", L"Calls", false},
    };
    for (const auto& c : cases) {
        CQorValueConnListenSettings a, b;
        a.SetFolder(c.folderA);
        a.SetFileRoot(c.rootA);
        b.SetFolder(c.folderB);
        b.SetFileRoot(c.rootB);
        EXPECT_EQ(c.same, CQorValueConnListenSettings::IsSameLocation(a, b));
    }
}

TEST(DBRemoteSettings, SectionOffersOneCommandThatAddsALocation)
{
    boost::intrusive_ptr<CQorSectionConnListeners> section(new CQorSectionConnListeners(0));
    EXPECT_EQ(QOR_PROPERTY_TYPE_REMOTEDB_LISTENERS, section->GetPropType());
    EXPECT_EQ(CString(L"Monitored Locations"), section->GetPropName());
    EXPECT_EQ(1, section->IsFlagSet(0x7006));
    CArray<COptionPair> commands;
    commands.Add(COptionPair(L"stale", 5));
    EXPECT_EQ(1, section->GetInterfaceCommands(commands));
    ASSERT_EQ(1, commands.GetSize());
    EXPECT_EQ(CString(L"Add New Location"), commands[0].GetDescription());
    EXPECT_EQ(0, commands[0].GetValue());

    EXPECT_EQ(0, section->ExecuteInterfaceCommand(7));  // the base bag handles none
    EXPECT_EQ(0, section->GetNrProperties());
    EXPECT_EQ(1, section->ExecuteInterfaceCommand(0));
    ASSERT_EQ(1, section->GetNrProperties());
    CQorProperty* added = section->GetPropertyByIdx(0);
    EXPECT_EQ(0x7FFFFFFF, added->GetPropertyID());
    EXPECT_EQ(CString(L"Location"), added->GetPropName());
    ASSERT_NE(nullptr, dynamic_cast<CQorValueConnListenSettings*>(added->GetPropValue()));

    boost::intrusive_ptr<CQorProperty> clone = section->CloneProperty(nullptr);
    auto* copy = dynamic_cast<CQorSectionConnListeners*>(clone.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, copy->GetNrProperties());
    EXPECT_NE(added, copy->GetPropertyByIdx(0));
}

TEST(DBRemoteSettings, TypesAreRegisteredWhenTheLibraryLoads)
{
    CQorValueConstructor& registry = CQorValueConstructor::GetInstance();
    boost::intrusive_ptr<CQorValue> value = registry.ConstructValue(CQorValueType(100));
    ASSERT_TRUE(value);
    EXPECT_NE(nullptr, dynamic_cast<CQorValueConnListenSettings*>(value.get()));
    boost::intrusive_ptr<CQorProperty> property = registry.ConstructProperty(100);
    ASSERT_TRUE(property);
    EXPECT_EQ(-1, property->GetPropertyID());
    EXPECT_NE(nullptr, dynamic_cast<CQorSectionConnListeners*>(property.get()));

    // A bag holding the section and a location reads back with both types.
    boost::intrusive_ptr<CQorPropertyBag> bag(new CQorPropertyBag(1, L"Remote"));
    boost::intrusive_ptr<CQorSectionConnListeners> section(new CQorSectionConnListeners(0));
    section->ExecuteInterfaceCommand(0);
    dynamic_cast<CQorValueConnListenSettings*>(section->GetPropertyByIdx(0)->GetPropValue())->SetFileRoot(L"Saved");
    bag->AddSubSection(section.get(), 0x7FFFFFFF);
    CMemFile memory(1024);
    {
        CArchive ar(&memory, CArchive::store, 4096);
        ASSERT_TRUE(bag->Save(ar).IsSuccess());
        ar.Close();
    }
    memory.SeekToBegin();
    CArchive ar(&memory, CArchive::load, 4096);
    boost::intrusive_ptr<CQorPropertyBag> loaded = LoadQorPropertyBag(ar);
    ar.Abort();
    ASSERT_TRUE(loaded);
    auto* loadedSection = dynamic_cast<CQorSectionConnListeners*>(loaded->FindSubSection(0));
    ASSERT_NE(nullptr, loadedSection);
    auto* location = dynamic_cast<CQorValueConnListenSettings*>(loadedSection->GetPropertyByIdx(0)->GetPropValue());
    ASSERT_NE(nullptr, location);
    EXPECT_EQ(CString(L"Saved"), location->GetFileRoot());
}

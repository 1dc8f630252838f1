// Alarm rules with sounds: first matching rule wins, sound files registered
// while rules use them (copies included), saved once with their bytes only
// when they are real WAV files, and loaded back without losing the bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/textconv.h"
#include "uilists/reportlist/alarms.h"
#include "uilists/reportlist/reportdefs.h"
#include "uilists/reportlist/rtparamdesc.h"

namespace {

namespace fs = std::filesystem;

struct CSoundFiles {
    CSoundFiles()
    {
        char pattern[] = "/tmp/qor-alarmsounds-XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    ~CSoundFiles() { fs::remove_all(folder); }
    CQorFileLocation Write(const char* name, const std::string& bytes)
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        CQorFileLocation location;
        location.SetLocation(CString(platform::Utf8ToWide((folder / name).string()).c_str()));
        return location;
    }
    static std::string Wave() { return std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\x01'); }
    fs::path folder;
};

CRTParameterAlarmSectionPtr Rules(const CQorFileLocation& sound)
{
    CRTParameterAlarmSectionPtr rules(new CRTParameterAlarmSection(CQorValueType(), -1));
    rules->AppendAlarm(new CQorValueSimple(10), new CQorValueTextDispProp(RGB(255, 0, 0), 0), ALARM_OP_GREATER, sound,
                       L"", 0);
    rules->AppendAlarm(new CQorValueSimple(20), new CQorValueTextDispProp(RGB(128, 0, 0), 0), ALARM_OP_GREATER,
                       CQorFileLocation(), L"", 0);
    rules->AppendAlarm(new CQorValueSimple(5), new CQorValueTextDispProp(RGB(0, 0, 255), 0), ALARM_OP_LESS_OR_EQUAL,
                       CQorFileLocation(), L"", 0);
    return rules;
}

TEST(AlarmSoundsTest, FirstMatchingRuleDecidesAndNamesItsSound)
{
    CSoundFiles files;
    const CQorFileLocation wave = files.Write("ring.wav", CSoundFiles::Wave());
    CRTParameterAlarmSectionPtr rules = Rules(wave);
    const struct {
        int value;
        COLORREF background;  // 0xFFFFFFFF: no match
    } cases[] = {{25, RGB(255, 0, 0)}, {11, RGB(255, 0, 0)}, {10, 0xFFFFFFFF}, {5, RGB(0, 0, 255)}, {3, RGB(0, 0, 255)}};
    for (const auto& c : cases) {
        const CQorValueSimple current(c.value);
        CQorFileLocation sound;
        auto display = rules->GetDispProp(&current, &sound);
        EXPECT_EQ(display ? display->GetDispProp().m_crBackground : 0xFFFFFFFF, c.background) << c.value;
        EXPECT_EQ(sound == wave, c.value > 10) << c.value;
    }
}

TEST(AlarmSoundsTest, SavedOnceWithBytesAndLoadedBackIntoANewContainer)
{
    CSoundFiles files;
    const CQorFileLocation wave = files.Write("ring.wav", CSoundFiles::Wave());
    CQorPropertyBagPtr rulesBag(new CQorPropertyBag(0, L"Parameter Alarms"));
    CQorPropertyBagPtr soundsBag(new CQorPropertyBag(0, L"Alarm Sound Files"));
    {
        CRTParameterAlarmsContainerPtr alarms(new CRTParameterAlarmsContainer());
        alarms->SetDefaultParameterAlarm(L"Waiting", Rules(wave));
        alarms->SetParameterAlarm(L"Talking", 3.5, Rules(wave));
        EXPECT_EQ(alarms->GetRegistrationCount(), 2);
        ASSERT_TRUE(CRTSoundAlarmContainer::GetInstance()->GetFileBuffer(wave));
        alarms->SaveAlarmsInfo(rulesBag.get(), soundsBag.get());
        // The live rules still name the file on disk.
        CArray<CQorFileLocation> live;
        alarms->GetAlarmFilesUnique(live);
        ASSERT_EQ(live.GetSize(), 1);
        EXPECT_TRUE(live[0] == wave);
    }
    EXPECT_FALSE(CRTSoundAlarmContainer::GetInstance()->GetFileBuffer(wave)) << "released with the last rules";
    ASSERT_EQ(soundsBag->GetNrSubsections(), 1) << "one file, stored once";
    ASSERT_EQ(rulesBag->GetNrSubsections(), 2);

    CRTParameterAlarmsContainerPtr loaded(new CRTParameterAlarmsContainer());
    loaded->LoadAlarmsInfo(rulesBag.get());
    loaded->LoadAlarmFiles(soundsBag.get());
    CArray<CQorFileLocation> stored;
    loaded->GetAlarmFilesUnique(stored);
    ASSERT_EQ(stored.GetSize(), 1);
    EXPECT_EQ(stored[0].GetKind(), QOR_FILE_LOCATION_EMBEDDED);
    EXPECT_EQ(stored[0].GetPath(), L"ring.wav");
    auto bytes = CRTSoundAlarmContainer::GetInstance()->GetFileBuffer(stored[0]);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->GetUsedSize(), static_cast<int>(CSoundFiles::Wave().size()));

    // Loading the same document again keeps the embedded bytes, and a second
    // save still carries them.
    loaded->LoadAlarmsInfo(rulesBag.get());
    loaded->LoadAlarmFiles(soundsBag.get());
    EXPECT_TRUE(CRTSoundAlarmContainer::GetInstance()->GetFileBuffer(stored[0]));
    CQorPropertyBagPtr rules2(new CQorPropertyBag(0, L"r")), sounds2(new CQorPropertyBag(0, L"s"));
    loaded->SaveAlarmsInfo(rules2.get(), sounds2.get());
    EXPECT_EQ(sounds2->GetNrSubsections(), 1);

    // A copy holds its own registration: the source keeps the bytes after the
    // copy goes.
    {
        CRTParameterAlarmsContainerPtr copy(new CRTParameterAlarmsContainer(*loaded));
        EXPECT_EQ(copy->GetRegistrationCount(), 1);
    }
    EXPECT_TRUE(CRTSoundAlarmContainer::GetInstance()->GetFileBuffer(stored[0]));
    loaded.reset();
    EXPECT_FALSE(CRTSoundAlarmContainer::GetInstance()->GetFileBuffer(stored[0]));
}

TEST(AlarmSoundsTest, OnlyRegularWaveFilesUnderTheCapAreEmbedded)
{
    CSoundFiles files;
    const CQorFileLocation text = files.Write("notes.wav", "these are not wave bytes at all");
    fs::create_directory(files.folder / "dir.wav");
    CQorFileLocation folder;
    folder.SetLocation(CString(platform::Utf8ToWide((files.folder / "dir.wav").string()).c_str()));
    std::ofstream(files.folder / "huge.wav", std::ios::binary) << CSoundFiles::Wave();
    fs::resize_file(files.folder / "huge.wav", CRTSoundAlarmContainer::kMaxSoundBytes + 1);
    CQorFileLocation huge;
    huge.SetLocation(CString(platform::Utf8ToWide((files.folder / "huge.wav").string()).c_str()));

    CRTParameterAlarmsContainerPtr alarms(new CRTParameterAlarmsContainer());
    alarms->SetDefaultParameterAlarm(L"A", Rules(text));
    alarms->SetDefaultParameterAlarm(L"B", Rules(folder));
    alarms->SetDefaultParameterAlarm(L"C", Rules(huge));
    CQorPropertyBagPtr rulesBag(new CQorPropertyBag(0, L"r")), soundsBag(new CQorPropertyBag(0, L"s"));
    alarms->SaveAlarmsInfo(rulesBag.get(), soundsBag.get());
    EXPECT_EQ(soundsBag->GetNrSubsections(), 0);
    EXPECT_EQ(rulesBag->GetNrSubsections(), 3) << "the rules are kept, without the files";
}

}  // namespace

namespace {

TEST(AlarmRulesTest, AlarmValuesFollowANewType)
{
    const CQorValueType intType(QOR_TYPEID_SIMPLE, QORVALUE_SIMPLE_INT);
    const CQorValueType doubleType(QOR_TYPEID_SIMPLE, QORVALUE_SIMPLE_DOUBLE);
    CRTParameterAlarmSectionPtr rules(new CRTParameterAlarmSection(intType, -1));
    rules->AppendAlarm(new CQorValueSimple(10), nullptr, ALARM_OP_GREATER, L"", 0);
    rules->AppendAlarm(nullptr, nullptr, ALARM_OP_LESS, L"", 0);  // no value: one of the section's type
    ASSERT_EQ(rules->GetNrProperties(), 2);
    EXPECT_EQ(rules->SetAlarmType(doubleType, intType), 1);
    EXPECT_EQ(rules->GetValueType(), doubleType);
    const CQorValueSimple current(10.5);
    EXPECT_TRUE(rules->GetDispProp(&current)) << "10.5 > 10.0";
    const CQorValueSimple ten(10.0);
    EXPECT_FALSE(rules->GetDispProp(&ten));
}

TEST(AlarmRulesTest, TheBagEditorAppendsRulesUnlessTheSectionIsLocked)
{
    const CQorValueType intType(QOR_TYPEID_SIMPLE, QORVALUE_SIMPLE_INT);
    CRTParameterAlarmSectionPtr rules(new CRTParameterAlarmSection(intType, -1));
    EXPECT_EQ(rules->GetPropDescription(),
              L"Define alarm conditions and display settings. Right click to add a new rule");
    CArray<COptionPair> commands;
    ASSERT_EQ(rules->GetInterfaceCommands(commands), 1);
    ASSERT_EQ(commands.GetSize(), 1);
    EXPECT_EQ(commands[0].GetDescription(), L"Append New Alarm Rule");
    EXPECT_EQ(commands[0].GetValue(), 1);

    EXPECT_EQ(rules->ExecuteInterfaceCommand(2), 0);
    EXPECT_EQ(rules->GetNrProperties(), 0);
    EXPECT_EQ(rules->ExecuteInterfaceCommand(1), 1);
    ASSERT_EQ(rules->GetNrProperties(), 1);
    EXPECT_EQ(rules->GetPropertyByIdx(0)->GetPropName(), L"Alarm Rule");
    EXPECT_TRUE(rules->GetFlags() & REPORTLIST_FLAG_EXPANDED) << "shown open after the editor's refresh";
    const CQorValueSimple any(3);
    EXPECT_FALSE(rules->GetDispProp(&any)) << "a new rule holds no value to match yet";

    rules->SetFlags(0x1);
    commands.RemoveAll();
    EXPECT_EQ(rules->GetInterfaceCommands(commands), 0);
    EXPECT_EQ(commands.GetSize(), 0);
}

// A parameter's rules per section key and its default rules; validation
// keeps the alarms of known parameters that hold rules.
TEST(AlarmRulesTest, RulesPerSectionAndDefaultAndValidation)
{
    const CQorValueType intType(QOR_TYPEID_SIMPLE, QORVALUE_SIMPLE_INT);
    const auto rules = [&](int above) {
        CRTParameterAlarmSectionPtr section(new CRTParameterAlarmSection(intType, -1));
        section->AppendAlarm(new CQorValueSimple(above), nullptr, ALARM_OP_GREATER, L"", 0);
        return section;
    };
    CRTParameterAlarmsContainerPtr alarms(new CRTParameterAlarmsContainer());
    const CRTParameterAlarmSectionPtr sales = rules(10), all = rules(20);
    alarms->SetParameterAlarm(L"Waiting", 3.0, sales);
    alarms->SetDefaultParameterAlarm(L"Waiting", all);
    alarms->SetDefaultParameterAlarm(L"Talking", rules(5));
    alarms->SetDefaultParameterAlarm(L"", rules(1));  // no name: nothing stored
    alarms->SetParameterAlarm(L"Idle", 3.0, new CRTParameterAlarmSection(intType, -1));  // no rules
    EXPECT_EQ(alarms->GetParameterAlarm(L"Waiting", 3.0), sales);
    EXPECT_EQ(alarms->GetDefaultParameterAlarm(L"Waiting"), all);
    EXPECT_EQ(alarms->GetElementAt(L"Waiting")->GetDefaultAlarmInfo(), all);
    EXPECT_FALSE(alarms->GetParameterAlarm(L"Waiting", 4.0));
    EXPECT_FALSE(alarms->GetDefaultParameterAlarm(L"Unknown"));
    EXPECT_FALSE(alarms->GetElementAt(L""));

    CMapStringToString valid;
    valid.SetAt(L"Waiting", L"");
    valid.SetAt(L"Idle", L"");
    alarms->ValidateAlarms(valid);
    EXPECT_TRUE(alarms->GetElementAt(L"Waiting"));
    EXPECT_FALSE(alarms->GetElementAt(L"Talking")) << "not a parameter of the list";
    EXPECT_FALSE(alarms->GetElementAt(L"Idle")) << "holds no rules";

    CQorPropertyBagPtr parent(new CQorPropertyBag(1, L"parent"));
    const CRTParameterAlarmSectionPtr copy = sales->CloneCRTParameterAlarmSection(parent.get());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, sales);
    EXPECT_EQ(copy->GetParentSection(), parent.get());
    EXPECT_EQ(copy->GetNrProperties(), 1);
}

}  // namespace

// VoIP peer address ranges: the first containing range decides; the ini
// form in a real file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ini.h"
#include "sharedcore/business/voipvalidation.h"

namespace {

CString IniFile(const char* name)
{
    const auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(path);
    return CString(path.wstring().c_str());
}

BOOL3 Check(const CVoipValidationIPList& list, const wchar_t* address)
{
    return list.IsIPV4AddressAllowed(CString(address));
}

}  // namespace

TEST(VoipValidation, RangesDecideInOrder)
{
    CVoipValidationIPList all;
    EXPECT_EQ(Check(all, L"192.168.1.1"), bool3_true);
    EXPECT_EQ(Check(all, L"0.0.0.0"), bool3_true);
    EXPECT_EQ(Check(all, L"300.1.1.1"), bool3_undefined);
    EXPECT_EQ(Check(all, L"10.1.2"), bool3_undefined);

    CVoipValidationIPList list;
    list.RemoveAll();
    EXPECT_EQ(Check(list, L"10.1.2.3"), bool3_undefined);
    EXPECT_EQ(list.AddItem(CVoipValidationIPItem(L"10.0.0.5;10.0.0.1;1")), -1);
    EXPECT_EQ(list.AddItem(CVoipValidationIPItem(L"1.2.3.4;1.2.3.5;2")), -1);
    EXPECT_EQ(list.AddItem(CVoipValidationIPItem(L"1.2.3.4;1.2.3.5")), -1);
    EXPECT_EQ(list.AddItem(CVoipValidationIPItem(L"10.0.0.1;10.0.0.1;1")), 0);
    EXPECT_EQ(list.AddItem(CVoipValidationIPItem(L"10.0.0.1;10.0.0.1;1")), 0);
    EXPECT_EQ(list.GetItems().size(), 1u);
    EXPECT_EQ(list.GetItems()[0].m_from, 0x0A000001u);
    EXPECT_EQ(Check(list, L"10.0.0.1"), bool3_true);
    EXPECT_EQ(Check(list, L"10.0.0.2"), bool3_undefined);
}

TEST(VoipValidation, IniFormReadsWritesAndSkipsBadParts)
{
    const CString file = IniFile("qor_voipvalidation_test.ini");
    struct Case {
        const wchar_t* value;
        BOOL3 tenOneTwoThree;
        BOOL3 privateAddress;
        size_t ranges;
    } cases[] = {
        {L"10.0.0.0;10.255.255.255;0,0.0.0.0;255.255.255.255;1", bool3_false, bool3_true, 2},
        {L"0.0.0.0;255.255.255.255;1,10.0.0.0;10.255.255.255;0", bool3_true, bool3_true, 2},
        {L"10.0.0.0;10.255.255.255;0,,1.1.1.1;1.1.1.1;2,2.2.2.2;2.2.2.3,", bool3_false, bool3_undefined, 1},
        {L"", bool3_undefined, bool3_undefined, 0},
    };
    for (const Case& c : cases) {
        ::WritePrivateProfileStringW(L"VOIP", L"VALIDATION_IP_LIST", c.value, file.GetString());
        CVoipValidationIPList list;
        list.LoadFromIni(file, L"VOIP");
        EXPECT_EQ(list.GetItems().size(), c.ranges) << CStringA(c.value).GetString();
        EXPECT_EQ(Check(list, L"10.1.2.3"), c.tenOneTwoThree) << CStringA(c.value).GetString();
        EXPECT_EQ(Check(list, L"192.168.1.1"), c.privateAddress) << CStringA(c.value).GetString();
    }

    CVoipValidationIPList def;
    def.SaveToIni(file, L"OTHER");
    wchar_t buffer[256] = {};
    ::GetPrivateProfileStringW(L"OTHER", L"VALIDATION_IP_LIST", L"?", buffer, 256, file.GetString());
    EXPECT_STREQ(buffer, L"0.0.0.0;255.255.255.255;1,");
    CVoipValidationIPList missing;
    missing.LoadFromIni(file, L"ABSENT");
    EXPECT_EQ(missing, CVoipValidationIPList());
    CVoipValidationIPList back;
    back.LoadFromIni(file, L"OTHER");
    EXPECT_EQ(back, def);
}

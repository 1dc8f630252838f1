#include "corevalues/services/softphonerecords.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/textconv.h"

namespace {

// The server receives the request as UTF-16LE text: pin those bytes.
std::string Utf16Bytes(const CString& text) { return platform::WideToUtf16LE(text.GetStdString()); }

std::string Ascii16(const char* text)
{
    std::string out;
    for (; *text; ++text) {
        out.push_back(*text);
        out.push_back('\0');
    }
    return out;
}

TEST(SoftPhoneRecordsTest, RequestStringGoldenBytes)
{
    CAutoAnswerData data(1, 0, 5000);
    const std::string expected("Q\0O\0R\0S\0O\0F\0T\0P\0H\0O\0N\0E\0A\0U\0T\0O\0A\0N\0S\0W\0E\0R\0"
                               "_\0_\0" "5\0" "0\0" "0\0" "0\0_\0_\0",
                               60);
    EXPECT_EQ(expected, Utf16Bytes(data.GetAutoAnswerRequestString()));
    EXPECT_EQ(Ascii16("QORSOFTPHONEAUTOANSWER__0__"),
              Utf16Bytes(CAutoAnswerData(1, 1, 0).GetAutoAnswerRequestString()));
    // Auto-answer off: no request at all, whatever the ring time.
    EXPECT_TRUE(CAutoAnswerData(0, 1, 3000).GetAutoAnswerRequestString().IsEmpty());
}

TEST(SoftPhoneRecordsTest, CategoryTexts)
{
    struct Case {
        int category;
        const char* text;
    } const cases[] = {
        {0, ""}, {1, "_ZUN_INBOUND_CALL_"}, {2, "_ZUN_PREDICTIVE_CALL_"}, {3, "_ZUN_MANUAL_CALL_"},
        {4, "_ZUN_INTERFACE_CALL_"}, {5, ""}, {-1, ""}, {0x7FFFFFFF, ""},
    };
    for (const Case& c : cases) {
        const CString& text = GetCallCategoryForSoftphoneString(static_cast<CALL_CATEGORY_FOR_SOFTPHONE>(c.category));
        EXPECT_EQ(Ascii16(c.text), Utf16Bytes(text)) << c.category;
    }
    // One process-wide string per category, not a fresh copy per call.
    EXPECT_EQ(&GetCallCategoryForSoftphoneString(CALL_CATEGORY_FOR_SOFTPHONE_MANUAL),
              &GetCallCategoryForSoftphoneString(CALL_CATEGORY_FOR_SOFTPHONE_MANUAL));
}

TEST(SoftPhoneRecordsTest, ParsingRequestStrings)
{
    struct Case {
        const wchar_t* text;
        int autoAnswer;
        DWORD ringTime;
    } const cases[] = {
        {L"QORSOFTPHONEAUTOANSWER__5000__", 1, 5000},
        {L"QORSOFTPHONEAUTOANSWER__99999__", 1, 60000},
        {L"QORSOFTPHONEAUTOANSWER__-5__", 1, 0},
        {L"QORSOFTPHONEAUTOANSWER__99999999999999999999__", 1, 60000},
        {L"QORSOFTPHONEAUTOANSWER", 1, 0},
        {L"QORSOFTPHONEAUTOANSWER__abc__", 1, 0},
        {L"QORSOFTPHONEAUTOANSWER__12ab__", 1, 12},
        {L"QORSOFTPHONEAUTOANSWER__ 250 __", 1, 250},
        {L"xQORSOFTPHONEAUTOANSWER__5000__", 0, 0},
        {L"qorsoftphoneautoanswer__5000__", 0, 0},
        {L"", 0, 0},
    };
    for (const Case& c : cases) {
        CAutoAnswerData data{CString(c.text)};
        EXPECT_EQ(c.autoAnswer, data.GetAutoAnswer()) << CStringA(c.text).GetString();
        EXPECT_EQ(c.ringTime, data.GetRingTimeBeforeAutoAnswer()) << CStringA(c.text).GetString();
        EXPECT_EQ(1, data.GetCanDisableAutoAnswer());
    }
}

TEST(SoftPhoneRecordsTest, RoundTripAndClamping)
{
    for (DWORD ring : {0u, 1u, 999u, 5000u, 59999u, 60000u}) {
        const CString request = CAutoAnswerData(1, 0, ring).GetAutoAnswerRequestString();
        CAutoAnswerData parsed(request);
        EXPECT_EQ(ring, parsed.GetRingTimeBeforeAutoAnswer());
        EXPECT_EQ(request, parsed.GetAutoAnswerRequestString());
    }
    CAutoAnswerData data(1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(60000u, data.GetRingTimeBeforeAutoAnswer());
    data.SetRingTimeoutBeforeAutoAnswer(60001);
    EXPECT_EQ(60000u, data.GetRingTimeBeforeAutoAnswer());
    data.SetRingTimeoutBeforeAutoAnswer(42);
    EXPECT_EQ(42u, data.GetRingTimeBeforeAutoAnswer());

    CAutoAnswerData defaults;
    EXPECT_EQ(0, defaults.GetAutoAnswer());
    EXPECT_EQ(1, defaults.GetCanDisableAutoAnswer());
    EXPECT_EQ(0u, defaults.GetRingTimeBeforeAutoAnswer());
}

}  // namespace

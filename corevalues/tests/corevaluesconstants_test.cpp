#include "corevalues/services/corevaluesconstants.h"

#include <gtest/gtest.h>

namespace {

TEST(CoreValuesConstantsTest, TextsAreTheSystemsOwn)
{
    const struct {
        const CString& value;
        const wchar_t* text;
    } cases[] = {
        {LOG_FILE_EXT, L".qorlog"},
        {LOG_NDX_EXT, L".qorndx"},
        {LOG_FILE_EXT_FILTER, L"QorLog Files (.qorlog)|*.qorlog|All Files (*.*)|*.*||"},
        {LOG_FILE_EXT_FILTER1, L"Log Files (.log)|*.log"},
        {QORBAG_EXTENSION, L".qorbag"},
        {QORBAG_EXT_FILTER, L"QorBag Files (*.qorbag)|*.qorbag|All Files (*.*)|*.*||"},
        {QOR_SOFTPHONE_AUTO_ANSWER, L"QORSOFTPHONEAUTOANSWER"},
        {QOR_LOCALHOST, L"localhost"},
        {TYPE_NAME_short, L"short (signed 2 bytes)"},
        {TYPE_NAME_int, L"int (signed 4 bytes)"},
        {TYPE_NAME_SHORT_short, L"short"},
        {TYPE_NAME_SHORT_int, L"int"},
        {TYPE_NAME_BYTE_ARRAY, L"Array of BYTE"},
        {TYPE_NAME_short_ARRAY, L"Array of short"},
        {TYPE_NAME_TimeSpan_ARRAY, L"Array of Time Intervals"},
        {TYPE_NAME_PERCENT_ARRAY, L"Array of Percents"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.text), c.value);
}

TEST(CoreValuesConstantsTest, CallCategoriesAreIndexedWithAnEmptyDefault)
{
    const wchar_t* expected[] = {L"", L"_ZUN_INBOUND_CALL_", L"_ZUN_PREDICTIVE_CALL_", L"_ZUN_MANUAL_CALL_",
                                 L"_ZUN_INTERFACE_CALL_"};
    for (int i = 0; i < QOR_SOFTPHONE_CALL_CATEGORY_COUNT; ++i)
        EXPECT_EQ(CString(expected[i]), GetSoftPhoneCallCategoryText(i));
    EXPECT_EQ(CString(), GetSoftPhoneCallCategoryText(-1));
    EXPECT_EQ(CString(), GetSoftPhoneCallCategoryText(5));
}

}  // namespace

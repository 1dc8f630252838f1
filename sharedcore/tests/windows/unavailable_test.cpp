// The windows whose machinery Linux lacks: the video codec choice and the
// phone book's spreadsheet import tell the user, change nothing and answer as
// their callers expect of a cancelled or failed run.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgvideocodec.h"
#include "sharedcore/dialogs/phonebookexcel.h"

namespace {

class UnavailableTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = std::make_unique<CWnd>();
        ASSERT_TRUE(owner->CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    }
    void TearDown() override
    {
        owner->DestroyWindow();
        UiTest::TearDown();
    }
    std::unique_ptr<CWnd> owner;
};

TEST_F(UnavailableTest, TheVideoCodecChoiceIsCancelledWithAMessage)
{
    messageBoxAnswer = IDOK;  // the user's OK on the message must not read as the dialog's OK
    for (CWnd* parent : {owner.get(), static_cast<CWnd*>(nullptr)}) {
        messageBoxes.clear();
        CDlgVideoCodec dlg(parent);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(CString(messageBoxes[0].text.c_str()), CDlgVideoCodec::GetUnavailableText());
        EXPECT_NE(messageBoxes[0].text.find(L"not available"), std::wstring::npos);
    }
}

TEST_F(UnavailableTest, ThePhonebookImportSendsNothingAndSaysWhy)
{
    EXPECT_FALSE(IsExcelImportAvailable());
    EXPECT_EQ(ImportPhonebookFromExcel(owner.get(), L"/tmp/contacts.xls", L"Sheet1$"), -1);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(CString(messageBoxes[0].text.c_str()), GetExcelImportUnavailableText());
    EXPECT_EQ(messageBoxes[0].type & MB_ICONMASK, 0u) << "a plain message box";
}

}  // namespace

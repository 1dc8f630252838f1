// Several documents through one multi-document template, form views made
// from dialog templates, and documents saved to and opened from files.
#include <QTemporaryDir>

#include <memory>

#include "uitest.h"
#include "platform/archive.h"
#include "platform/ui/app.h"

namespace t = platform::ui::testing;

namespace {

constexpr UINT IDR_NOTE = 21200;
constexpr UINT IDD_NOTE_FORM = 21201;
constexpr int IDC_NOTE_TEXT = 2101;

void RegisterNoteResources(HINSTANCE module)
{
    platform::ui::RegisterStrings(module, platform::ui::kLangEnglish, {{IDR_NOTE, L"\nNote\nNote\n\n\nNote.Document"}});
    platform::ui::DialogTemplate form;
    form.id = IDD_NOTE_FORM;
    form.style = WS_CHILD | DS_SETFONT;
    form.cx = 150;
    form.cy = 60;
    form.items = {platform::ui::DialogItem{L"Edit", L"", IDC_NOTE_TEXT, WS_BORDER | WS_TABSTOP, 0, 8, 8, 120, 14}};
    platform::ui::RegisterDialog(module, form);
}
const platform::ui::ResourceRegistrar g_noteResources("platformui_tests_notes", &RegisterNoteResources);

class NoteDoc : public CDocument {
    DECLARE_DYNCREATE(NoteDoc)
public:
    CString text;
    int saves = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << text;
            ++saves;
        } else {
            ar >> text;
        }
    }
};
IMPLEMENT_DYNCREATE(NoteDoc, CDocument)

class NoteForm : public CFormView {
    DECLARE_DYNCREATE(NoteForm)
public:
    NoteForm() : CFormView(IDD_NOTE_FORM) {}
    NoteDoc* Doc() const { return static_cast<NoteDoc*>(GetDocument()); }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NOTE_TEXT, Doc()->text); }
    // A view's own creation steps must run for a form too.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.dwExStyle |= WS_EX_STATICEDGE;
        return CFormView::PreCreateWindow(cs);
    }
    int OnCreate(LPCREATESTRUCT cs)
    {
        ++creates;
        return CFormView::OnCreate(cs);
    }
    int creates = 0;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(NoteForm, CFormView)
BEGIN_MESSAGE_MAP(NoteForm, CFormView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class NoteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(NoteFrame)
};
IMPLEMENT_DYNCREATE(NoteFrame, CFrameWnd)

class DocViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        app = std::make_unique<CWinApp>(L"Notes");
        tmpl = new CMultiDocTemplate(IDR_NOTE, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(NoteFrame),
                                     RUNTIME_CLASS(NoteForm));
        app->AddDocTemplate(tmpl);
    }
    void TearDown() override
    {
        app.reset();  // closes what is still open
        UiTest::TearDown();
    }
    int DocCount() const
    {
        int n = 0;
        for (POSITION pos = tmpl->GetFirstDocPosition(); pos;)
            if (tmpl->GetNextDoc(pos))
                ++n;
        return n;
    }
    std::unique_ptr<CWinApp> app;
    CMultiDocTemplate* tmpl = nullptr;
};

TEST_F(DocViewTest, EachDocumentGetsItsFrameAndFormView)
{
    auto* first = static_cast<NoteDoc*>(tmpl->OpenDocumentFile(nullptr));
    auto* second = static_cast<NoteDoc*>(tmpl->OpenDocumentFile(nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(DocCount(), 2);
    EXPECT_STREQ(first->GetTitle().GetString(), L"Note1");
    EXPECT_STREQ(second->GetTitle().GetString(), L"Note2");
    POSITION pos = first->GetFirstViewPosition();
    auto* form = dynamic_cast<NoteForm*>(first->GetNextView(pos));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(pos, nullptr);  // joined to its document once
    EXPECT_EQ(form->creates, 1);
    EXPECT_TRUE(form->GetExStyle() & WS_EX_STATICEDGE);
    CFrameWnd* frame = form->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetActiveDocument(), first);
    // The form's controls came from its template; typing reaches the document
    // through the data exchange.
    CWnd* edit = form->GetDlgItem(IDC_NOTE_TEXT);
    ASSERT_NE(edit, nullptr);
    frame->ActivateFrame();  // the second frame opened on top of it
    t::Click(edit->m_hWnd);
    ASSERT_EQ(::GetFocus(), edit->m_hWnd);
    t::TypeText(L"hello");
    EXPECT_TRUE(form->UpdateData(TRUE));
    EXPECT_STREQ(first->text.GetString(), L"hello");
    // Closing the frame of an unchanged document closes the document.
    HWND frameWnd = frame->m_hWnd;
    ::SendMessageW(frameWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(frameWnd));
    EXPECT_EQ(DocCount(), 1);
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(DocViewTest, DocumentsSaveToAndOpenFromFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::wstring path = (dir.path() + "/note.qn").toStdWString();
    auto* doc = static_cast<NoteDoc*>(tmpl->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->text = L"Größe 17";
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_STREQ(doc->GetTitle().GetString(), L"note.qn");
    EXPECT_EQ(doc->saves, 1);

    auto* opened = static_cast<NoteDoc*>(tmpl->OpenDocumentFile(path.c_str()));
    ASSERT_NE(opened, nullptr);
    EXPECT_STREQ(opened->text.GetString(), L"Größe 17");
    EXPECT_STREQ(opened->GetPathName().GetString(), path.c_str());
    // The form shows the loaded text after its initial update.
    POSITION pos = opened->GetFirstViewPosition();
    CView* view = opened->GetNextView(pos);
    CString shown;
    view->GetDlgItemText(IDC_NOTE_TEXT, shown);
    EXPECT_STREQ(shown.GetString(), L"Größe 17");

    // A file that is not there: the user is told, no document stays behind.
    int before = DocCount();
    std::wstring missing = (dir.path() + "/missing.qn").toStdWString();
    EXPECT_EQ(tmpl->OpenDocumentFile(missing.c_str()), nullptr);
    EXPECT_EQ(DocCount(), before);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].text.find(L"missing.qn"), std::wstring::npos);
}

TEST_F(DocViewTest, ProfileSettingsRoundTripUnderTheRegistryKey)
{
    app->SetRegistryKey(L"Qor Test");
    // The registry outlives a run of the test: start from no stored value.
    LPCWSTR section = L"Layout";
    app->WriteProfileString(section, L"Width", nullptr);
    EXPECT_EQ(app->GetProfileInt(section, L"Width", 640), 640u);  // nothing stored yet
    EXPECT_TRUE(app->WriteProfileInt(section, L"Width", 800));
    EXPECT_EQ(app->GetProfileInt(section, L"Width", 640), 800u);
    EXPECT_STREQ(app->GetProfileString(section, L"Theme", L"Classic").GetString(), L"Classic");
    EXPECT_TRUE(app->WriteProfileString(section, L"Theme", L"Dark"));
    EXPECT_STREQ(app->GetProfileString(section, L"Theme").GetString(), L"Dark");
    EXPECT_TRUE(app->WriteProfileString(section, L"Theme", nullptr));  // removes it
    EXPECT_STREQ(app->GetProfileString(section, L"Theme", L"Classic").GetString(), L"Classic");
}

}  // namespace

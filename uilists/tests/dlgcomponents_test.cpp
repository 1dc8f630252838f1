// The multi-component dialog: wizard steps, list check boxes, components
// that refuse to be left.
#include "platform/ui/resources.h"
#include "platform/ui/tests/uitest.h"
#include "uilists/widgets/dlgcomponents.h"

namespace {

constexpr UINT kComponent = 30011;

void RegisterComponent(HINSTANCE module)
{
    platform::ui::DialogTemplate t;
    t.id = kComponent;
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.cx = 150;
    t.cy = 80;
    platform::ui::RegisterDialog(module, t);
}

constexpr UINT kControlComponent = 30012;
constexpr UINT kEmbeddedControl = 2000;

void RegisterControlComponent(HINSTANCE module)
{
    platform::ui::DialogTemplate t;
    t.id = kControlComponent;
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.cx = 150;
    t.cy = 80;
    t.items = {{.className = L"Edit", .id = static_cast<int>(kEmbeddedControl), .style = WS_BORDER, .x = 0, .y = 0,
                .cx = 150, .cy = 80}};
    platform::ui::RegisterDialog(module, t);
}

const platform::ui::ResourceRegistrar g_component("uilists", &RegisterComponent);
const platform::ui::ResourceRegistrar g_controlComponent("uilists", &RegisterControlComponent);

class Component : public CDialogComponent {
public:
    explicit Component(CWnd* parent) : CDialogComponent(kComponent, parent) {}
    BOOL CanDeactivate() override { return leave; }
    BOOL CanGoBack() override { return back; }
    BOOL leave = TRUE;
    BOOL back = TRUE;
};

class Components : public CDialogMultiComponents {
public:
    Components(BOOL wizard, BOOL wrap)
    {
        m_bWizardMode = wizard;
        m_bWrapAround = wrap;
    }
    void CreateComponents() override
    {
        for (int i = 0; i < 3; ++i) {
            boost::intrusive_ptr<Component> c(new Component(this));
            c->Create(kComponent, this);
            c->SetCaption(i == 0 ? L"First" : L"Other");
            AddComponent(c.get(), 0, 0);
            parts.push_back(c);
        }
    }
    bool Enabled(UINT id) { return GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
    std::vector<boost::intrusive_ptr<Component>> parts;
};

class DialogComponentsTest : public UiTest {};

TEST_F(DialogComponentsTest, WizardStepsWithAndWithoutWrapAround)
{
    for (const BOOL wrap : {FALSE, TRUE}) {
        Components dialog(TRUE, wrap);
        ASSERT_TRUE(dialog.Create(QOR_IDD_COMPONENTS, nullptr));
        EXPECT_EQ(dialog.GetCurrentIndex(), 0);
        EXPECT_FALSE(dialog.Enabled(QOR_IDC_COMPONENTS_BACK));
        dialog.SendMessage(WM_COMMAND, QOR_IDC_COMPONENTS_NEXT, 0);
        dialog.SendMessage(WM_COMMAND, QOR_IDC_COMPONENTS_NEXT, 0);
        EXPECT_EQ(dialog.GetCurrentIndex(), 2);
        EXPECT_EQ(dialog.Enabled(QOR_IDC_COMPONENTS_NEXT), wrap != FALSE);
        dialog.SendMessage(WM_COMMAND, QOR_IDC_COMPONENTS_NEXT, 0);
        EXPECT_EQ(dialog.GetCurrentIndex(), wrap ? 0 : 2);
        dialog.parts[static_cast<std::size_t>(dialog.GetCurrentIndex())]->back = FALSE;
        dialog.OnComponentStateChanged(nullptr);
        EXPECT_FALSE(dialog.Enabled(QOR_IDC_COMPONENTS_BACK));
        dialog.DestroyWindow();
    }
}

TEST_F(DialogComponentsTest, ListBoxesFollowAndARefusingComponentStays)
{
    Components dialog(FALSE, FALSE);
    ASSERT_TRUE(dialog.Create(QOR_IDD_COMPONENTS, nullptr));
    ASSERT_NE(dialog.GetCheckBox(1), nullptr);
    EXPECT_EQ(dialog.GetCheckBox(0)->GetCheck(), BST_CHECKED);
    dialog.SendMessage(WM_COMMAND, QOR_IDC_COMPONENTS_FIRST_BOX + 1, 0);
    EXPECT_EQ(dialog.GetCurrentIndex(), 1);
    EXPECT_EQ(dialog.GetCheckBox(0)->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.GetCheckBox(1)->GetCheck(), BST_CHECKED);
    dialog.parts[1]->leave = FALSE;
    dialog.SendMessage(WM_COMMAND, QOR_IDC_COMPONENTS_FIRST_BOX + 2, 0);
    EXPECT_EQ(dialog.GetCurrentIndex(), 1);
    EXPECT_EQ(dialog.GetCheckBox(2)->GetCheck(), BST_UNCHECKED);
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(dialog.GetSafeHwnd()) << "Cancel is refused as well";
    dialog.parts[1]->leave = TRUE;
    dialog.DestroyWindow();
}

class ControlComponents : public CDialogMultiComponents {
public:
    void CreateComponents() override
    {
        control = new CDialogComponentAX(kControlComponent, this);
        control->SetActiveXControlID(kEmbeddedControl);
        control->Create(kControlComponent, this);
        control->SetCaption(L"Embedded");
        AddComponent(control.get(), 0, 0);
        plain = new Component(this);
        plain->Create(kComponent, this);
        plain->SetCaption(L"Plain");
        AddComponent(plain.get(), 0, 0);
    }
    boost::intrusive_ptr<CDialogComponentAX> control;
    boost::intrusive_ptr<Component> plain;
};

TEST_F(DialogComponentsTest, AnEmbeddedControlFillsItsComponentAndFollowsTheDialogsSize)
{
    ControlComponents dialog;
    ASSERT_TRUE(dialog.Create(QOR_IDD_COMPONENTS, nullptr));
    CWnd& control = dialog.control->GetControl();
    ASSERT_TRUE(control.GetSafeHwnd()) << "bound to its id";
    EXPECT_EQ(control.GetDlgCtrlID(), static_cast<int>(kEmbeddedControl));
    EXPECT_TRUE(dialog.control->GetStyle() & WS_VISIBLE);
    CRect before;
    control.GetWindowRect(&before);
    CRect window;
    dialog.GetWindowRect(&window);
    dialog.SetWindowPos(nullptr, 0, 0, window.Width() + 60, window.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
    CRect after;
    control.GetWindowRect(&after);
    EXPECT_EQ(after.Width(), before.Width() + 60);
    EXPECT_EQ(after.Height(), before.Height() + 40);

    // Another component shown: the embedded one is hidden.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(QOR_IDC_COMPONENTS_FIRST_BOX + 1, BN_CLICKED),
                       reinterpret_cast<LPARAM>(dialog.GetCheckBox(1)->GetSafeHwnd()));
    EXPECT_EQ(dialog.GetCurrentIndex(), 1);
    EXPECT_FALSE(dialog.control->GetStyle() & WS_VISIBLE);
    dialog.DestroyWindow();
}

}  // namespace

#include "supervisor/shell/dlgupdate.h"

#include "autoupdate/client/qorappupdatemng.h"
#include "autoupdate/common/applicationprotocol.h"
#include "autoupdate/common/qorupdater.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/sysinfo/utils.h"

namespace {

// Stops the busy indicator on the window's thread before the close that
// follows it.
constexpr UINT WM_UPDATE_STOP_BUSY = WM_APP + 0x41;

// The one dialog of the process, and the thread the updater works on.
struct UpdateState {
    // The updater holds its observers by reference: it lets go first.
    std::unique_ptr<CDlgUpdate, void (*)(CDlgUpdate*)> dialog{nullptr, [](CDlgUpdate* d) {
                                                                  if (CQorAppUpdateMng::IsCreated())
                                                                      CQorAppUpdateMng::GetInstance().RemoveObserver(d);
                                                                  d->DecRefCount();
                                                              }};
    boost::intrusive_ptr<CCommandProcessor> processor;
};

UpdateState& State()
{
    static UpdateState state;
    return state;
}

// The updater reports on a thread of its own, never on the window thread
// that waits in the dialog.
void PrepareUpdater()
{
    CQorAppUpdateMng& updater = CQorAppUpdateMng::GetInstance();
    if (updater.GetCommandProcessor() != nullptr)
        return;
    UpdateState& state = State();
    state.processor = new CCommandProcessor(0, L"SupUpdater");
    if (!state.processor->StartProcessor(20000).IsSuccess()) {
        state.processor.reset();
        return;
    }
    updater.InitInstance();
    updater.SetCommandProcessor(state.processor);
}

void PostText(HWND window, UINT message, WPARAM wParam, const CString& text)
{
    auto* owned = new CString(text);
    if (!::PostMessage(window, message, wParam, reinterpret_cast<LPARAM>(owned)))
        delete owned;
}

}  // namespace

CDlgUpdate::CDlgUpdate(CWnd* parent) : CDlgBusy(CDlgBusy::SGetID(), parent) {}

CDlgUpdate::~CDlgUpdate()
{
    if (CQorAppUpdateMng::IsCreated())
        CQorAppUpdateMng::GetInstance().RemoveObserver(this);
}

int CDlgUpdate::RunUpdate(const CString& address, WORD port, const CString& application, CWnd* parent)
{
    if (CUtils::IsNullIPAddress(address) || port == 0)
        return RESULT_NOTHING;
    UpdateState& state = State();
    if (!state.dialog) {
        PrepareUpdater();
        state.dialog.reset(new CDlgUpdate(parent));
        state.dialog->m_hParent = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
        CQorAppUpdateMng::GetInstance().AddObserver(state.dialog.get());
    }
    CDlgUpdate& dialog = *state.dialog;
    // The first caller's window may have gone since (window handles are
    // never reused): the dialog then has no owner.
    if (dialog.m_hParent != nullptr && !::IsWindow(dialog.m_hParent)) {
        dialog.m_pParentWnd = nullptr;
        dialog.m_hParent = nullptr;
    }
    dialog.m_nResult = RESULT_NOTHING;
    dialog.m_strAddress = address;
    dialog.m_nPort = port;
    dialog.m_strApplication = application;
    dialog.DoModal();
    return dialog.m_nResult.load();
}

CDlgUpdate* CDlgUpdate::GetInstance()
{
    return State().dialog.get();
}

void CDlgUpdate::DeleteInstance()
{
    UpdateState& state = State();
    state.dialog.reset();
    if (state.processor) {
        if (CQorAppUpdateMng::IsCreated()) {
            CQorAppUpdateMng& updater = CQorAppUpdateMng::GetInstance();
            ExecuteOnProcessor(state.processor.get(), [] {
                if (CQorAppUpdateMng::IsCreated())
                    CQorAppUpdateMng::GetInstance().ExitInstance();
            });
            updater.SetCommandProcessor(nullptr);
        }
        state.processor->StopProcessor(20000);
        state.processor.reset();
    }
}

BOOL CDlgUpdate::OnInitDialog()
{
    // The dialog is shown again for every check: the indicator of the last
    // run (its window already gone) makes way for a new one.
    delete m_pBusy;
    m_pBusy = nullptr;
    CDlgBusy::OnInitDialog();
    int started = 0;
    if (m_strApplication != qorupdater::pszSoftPhoneServer)
        started = CQorAppUpdateMng::GetInstance().CheckUpdates(m_strAddress, m_nPort, m_strApplication, false);
    // The soft-phone client that updates its server is not part of this
    // program: no check starts for it.
    if (started != 0)
        return TRUE;
    EndDialog(IDCANCEL);
    return FALSE;
}

BOOL CDlgUpdate::ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (!command)
        return 0;
    auto* message = dynamic_cast<CSockMessage*>(command->GetCommandData());
    const HWND window = GetSafeHwnd();
    switch (command->GetCommandID()) {
    case SOCK_MSG_UPDATE_END: {
        if (window == nullptr)
            return 1;
        bool succeeded = false, closeAsked = false, restartAsked = false;
        ExtractBool(message, 1, succeeded);
        ExtractBool(message, 2, closeAsked);
        ExtractBool(message, 3, restartAsked);
        m_nResult = !succeeded ? RESULT_FAILED : (closeAsked || restartAsked ? RESULT_CLOSE : RESULT_NOTHING);
        ::PostMessage(window, WM_UPDATE_STOP_BUSY, 0, 0);
        ::PostMessage(window, WM_CLOSE, 0, 0);
        return 1;
    }
    case SOCK_MSG_UPDATE_INFO_REQUEST: {
        CString text;
        if (message != nullptr && window != nullptr && ExtractString(message, 1, text))
            PostText(window, kMsgUpdateInfo, 0, text);
        return 0;
    }
    case SOCK_MSG_UPDATE_DETAILS_REQUEST: {
        bool append = true;
        CString text;
        if (message != nullptr && window != nullptr && ExtractBool(message, 2, append) &&
            ExtractString(message, 1, text))
            PostText(window, kMsgUpdateDetails, append ? 1 : 0, text);
        return 0;
    }
    case SOCK_MSG_APP_CLOSE_REQUEST:
        if (window != nullptr)
            ::PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    // The update requests the updater passes on.
    case SOCK_MSG_APP_REQUEST_UPDATE_V1:
    case SOCK_MSG_APP_REQUEST_UPDATE_V2:
    case SOCK_MSG_APP_REQUEST_UPDATE_V3:
    case SOCK_MSG_APP_REQUEST_UPDATE_V4:
    case SOCK_MSG_APP_REQUEST_UPDATE:
        return 1;
    default:
        return 0;
    }
}

LRESULT CDlgUpdate::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_UPDATE_STOP_BUSY) {
        if (m_pBusy != nullptr && m_pBusy->IsRunning())
            m_pBusy->End();
        return 0;
    }
    if (message == WM_CLOSE) {
        OnClose();
        return 0;
    }
    return CDlgBusy::WindowProc(message, wParam, lParam);
}

void CDlgUpdate::OnClose()
{
    if (!MayClose())
        return;
    if (m_nResult.load() == RESULT_FAILED) {
        AfxMessageBox(L"Application update process failed. The application will now close.\nPlease contact your "
                      L"administrator.",
                      MB_ICONERROR);
        EndDialog(IDCANCEL);
        return;
    }
    CDlgBusy::WindowProc(WM_CLOSE, 0, 0);
}

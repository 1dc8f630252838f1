// CWinApp: the Qt loop with idle processing, thread messages through the
// message map, document templates and the standard file commands.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <memory>

#include "framework.h"
#include "platform/registry.h"
#include "platform/textconv.h"
#include "platform/ui/app.h"
#include "platform/ui/application.h"
#include "platform/ui/gui.h"

using namespace platform::ui::detail;

namespace {

// Read by AfxMessageBox on any thread.
std::atomic<CWinApp*> g_app{nullptr};

// AfxMessageBox goes through the application object when there is one, so a
// program's DoMessageBox shows every box.
int RouteMessageBox(LPCWSTR text, UINT type, UINT helpId)
{
    if (CWinApp* app = g_app)
        return app->DoMessageBox(text, type, helpId);
    return platform::GetUiService().MessageBox(text ? text : L"", L"", type);
}

// Calls OnIdle while the Qt loop has nothing to do: once per wake-up, with
// a rising count, until OnIdle answers FALSE. Modal loops keep it quiet.
class IdleHook final : public QObject {
public:
    explicit IdleHook(CWinApp* app) : m_app(app)
    {
        QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
        if (!d)
            return;
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &IdleHook::Idle);
        connect(d, &QAbstractEventDispatcher::awake, this, [this] { m_pending = true; });
    }

    void Idle()
    {
        if (!m_pending || m_running || ModalDepth() > 0)
            return;
        m_pending = false;
        m_running = true;
        // A bounded round: an OnIdle that always asks for more cannot hold the loop.
        for (LONG count = 0; count < 64; ++count)
            if (!m_app->OnIdle(count))
                break;
        m_running = false;
    }

private:
    CWinApp* m_app;
    bool m_pending = true;
    bool m_running = false;
};

const AFX_MSGMAP_ENTRY* FindThreadEntry(const AFX_MSGMAP* map, UINT message)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            UINT m = e->pnRegisteredMessage ? *e->pnRegisteredMessage : e->nMessage;
            if (m == message && m != 0 && e->nCode == 0 && e->nID == 0 && message != WM_COMMAND &&
                message != WM_NOTIFY)
                return e;
        }
    return nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp* AfxGetApp() { return g_app; }
LPCWSTR AfxGetAppName()
{
    CWinApp* app = g_app;
    return app ? app->m_pszAppName : nullptr;
}

int AfxWinMain(int argc, char** argv)
{
    std::unique_ptr<QApplication> qapp;
    static int qtArgc;
    qtArgc = argc;
    if (!QCoreApplication::instance())
        qapp = std::make_unique<platform::ui::Application>(qtArgc, argv);
    platform::ui::InitializeGuiThread();
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    std::vector<std::wstring> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(platform::Utf8ToWide(argv[i] ? argv[i] : ""));
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& a : args)
        pointers.push_back(a.c_str());
    app->SetCommandLine(static_cast<int>(pointers.size()), pointers.data());
    if (!app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

CWinApp::CWinApp(LPCWSTR lpszAppName)
{
    if (lpszAppName)
        m_appName = lpszAppName;
    m_pszAppName = m_appName.empty() ? nullptr : m_appName.c_str();
    m_pszExeName = m_pszAppName;
    m_bAutoDelete = FALSE;
    m_nThreadID = ::GetCurrentThreadId();
    g_app = this;
    platform::SetAfxMessageBoxRoute(&RouteMessageBox);
    platform::SetCurrentWinThread(this);
    if (m_pszAppName)
        platform::ui::SetApplicationName(m_pszAppName);
    if (QCoreApplication::instance() && IsGuiThread()) {
        platform::ui::InitializeGuiThread();
        m_idleHook = new IdleHook(this);
    }
}

CWinApp::~CWinApp()
{
    delete static_cast<IdleHook*>(m_idleHook);
    for (CDocTemplate* t : m_templates) {
        t->CloseAllDocuments(TRUE);
        delete t;
    }
    if (g_app == this)
        g_app = nullptr;
    if (AfxGetThread() == this)
        platform::SetCurrentWinThread(nullptr);
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

int CWinApp::Run()
{
    if (!QCoreApplication::instance())
        return CWinThread::Run();
    if (!m_idleHook && IsGuiThread())
        m_idleHook = new IdleHook(this);
    // WM_QUIT ends the Qt loop (the bridge sees it in the core queue).
    int code = QCoreApplication::exec();
    m_msgCur.message = WM_QUIT;
    m_msgCur.wParam = static_cast<WPARAM>(code);
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        // The bars of every frame follow the command handlers.
        std::vector<CFrameWnd*> frames = LiveFrames();
        for (CFrameWnd* frame : frames) {
            if (std::find(LiveFrames().begin(), LiveFrames().end(), frame) == LiveFrames().end())
                continue;
            HWND h = frame->m_hWnd;
            if (!h || !::IsWindowVisible(h))
                continue;
            frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
            if (::IsWindow(h))
                ::SendMessageW(h, WM_IDLEUPDATECMDUI, TRUE, 0);
        }
        return TRUE;
    }
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg->hwnd)
        return DispatchThreadMessageEx(pMsg);
    return FALSE;
}

BOOL CWinApp::DispatchThreadMessageEx(MSG* pMsg)
{
    const AFX_MSGMAP_ENTRY* e = FindThreadEntry(GetMessageMap(), pMsg->message);
    if (!e)
        return FALSE;
    platform::ui::MsgCall call;
    call.message = pMsg->message;
    call.wParam = pMsg->wParam;
    call.lParam = pMsg->lParam;
    e->pfn(this, call);
    return TRUE;
}

int CWinApp::DoMessageBox(LPCWSTR lpszPrompt, UINT nType, UINT)
{
    HWND owner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    return ::MessageBox(owner, lpszPrompt, m_pszAppName ? m_pszAppName : platform::ui::ApplicationName(), nType);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate && std::find(m_templates.begin(), m_templates.end(), pTemplate) == m_templates.end())
        m_templates.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const { return FirstPosition(m_templates.size()); }

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return NextAt(m_templates, pos); }

CDocument* CWinApp::OpenDocumentFile(LPCWSTR lpszFileName)
{
    // The first template takes the file; there is no file-type matching yet
    // because the applications here register one template per kind.
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* t : std::vector<CDocTemplate*>(m_templates))
        t->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString filter;
    if (!m_templates.empty())
        m_templates.front()->GetDocString(filter, CDocTemplate::filterName);
    auto chosen = platform::GetUiService().PickFile(platform::FileDialogKind::Open, L"", filter.GetString(), L"");
    if (chosen)
        OpenDocumentFile(chosen->c_str());
}

void CWinApp::OnFilePrintSetup() {}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->PostMessage(WM_CLOSE);
    else
        ::PostQuitMessage(0);
}

void CWinApp::SetRegistryKey(LPCWSTR lpszRegistryKey)
{
    m_registryKey = lpszRegistryKey ? lpszRegistryKey : L"";
    m_pszRegistryKey = m_registryKey.c_str();
}

namespace {

std::wstring ProfileKey(const CWinApp& app, LPCWSTR section)
{
    std::wstring key = L"Software\\";
    key += app.m_pszRegistryKey ? app.m_pszRegistryKey : L"";
    key += L"\\";
    key += app.m_pszProfileName ? app.m_pszProfileName : (app.m_pszAppName ? app.m_pszAppName : L"");
    key += L"\\";
    key += section ? section : L"";
    return key;
}

}  // namespace

UINT CWinApp::GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault)
{
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, ProfileKey(*this, lpszSection).c_str(), 0, KEY_READ, &key) != 0)
        return static_cast<UINT>(nDefault);
    DWORD value = 0, size = sizeof(value), type = 0;
    LONG rc = ::RegQueryValueEx(key, lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(key);
    return rc == 0 && type == REG_DWORD ? value : static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue)
{
    HKEY key = nullptr;
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, ProfileKey(*this, lpszSection).c_str(), 0, nullptr, 0, KEY_WRITE,
                          nullptr, &key, nullptr) != 0)
        return FALSE;
    DWORD value = static_cast<DWORD>(nValue);
    LONG rc = ::RegSetValueEx(key, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    ::RegCloseKey(key);
    return rc == 0;
}

CString CWinApp::GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault)
{
    CString fallback = lpszDefault ? lpszDefault : L"";
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, ProfileKey(*this, lpszSection).c_str(), 0, KEY_READ, &key) != 0)
        return fallback;
    DWORD size = 0, type = 0;
    LONG rc = ::RegQueryValueEx(key, lpszEntry, nullptr, &type, nullptr, &size);
    CString result = fallback;
    if (rc == 0 && type == REG_SZ) {
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        rc = ::RegQueryValueEx(key, lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
        if (rc == 0)
            result = buffer.c_str();
    }
    ::RegCloseKey(key);
    return result;
}

BOOL CWinApp::WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue)
{
    HKEY key = nullptr;
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, ProfileKey(*this, lpszSection).c_str(), 0, nullptr, 0, KEY_WRITE,
                          nullptr, &key, nullptr) != 0)
        return FALSE;
    LONG rc;
    if (!lpszValue) {
        rc = ::RegDeleteValue(key, lpszEntry);
    } else {
        std::wstring v = lpszValue;
        rc = ::RegSetValueEx(key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                              static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
    }
    ::RegCloseKey(key);
    return rc == 0;
}

HCURSOR CWinApp::LoadStandardCursor(LPCWSTR lpszCursorName) const { return ::LoadCursorW(nullptr, lpszCursorName); }

HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIconW(nullptr, MAKEINTRESOURCEW(nIDResource)); }

const AFX_MSGMAP* CWinApp::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CWinApp::GetThisMessageMap()
{
    using ThisClass = CWinApp;
    static const AFX_MSGMAP_ENTRY entries[] = {
        ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
        {0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

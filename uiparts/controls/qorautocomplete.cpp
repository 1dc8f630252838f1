#include "uiparts/controls/qorautocomplete.h"

#include <cstdlib>
#include <cwchar>

#include "baselib/sysinfo/qorcominitializer.h"

const wchar_t* const CQorIAutoComplete::kRecentValue = L"_Recent";

namespace {

DWORD TextBytes(const CString& text) { return static_cast<DWORD>((text.GetLength() + 1) * sizeof(wchar_t)); }

}  // namespace

CQorIAutoComplete::CQorIAutoComplete() { InternalInit(); }

CQorIAutoComplete::CQorIAutoComplete(HKEY root, const CString& subkey)
{
    InternalInit();
    SetStorageSubkey(root, subkey);
}

CQorIAutoComplete::CQorIAutoComplete(const CStringArray& items)
{
    InternalInit();
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        m_items.Add(items[i]);
}

CQorIAutoComplete::~CQorIAutoComplete()
{
    m_items.RemoveAll();
    CloseStorage();
    if (m_pShell)
        m_pShell->Release();
}

void CQorIAutoComplete::InternalInit()
{
    m_nPosition = 0;
    m_bEnabled = FALSE;
    m_hStore = nullptr;
}

// --------------------------------------------------------------- COM

HRESULT CQorIAutoComplete::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumString) {
        *object = static_cast<IEnumString*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CQorIAutoComplete::AddRef() { return static_cast<ULONG>(++m_nRefs); }

ULONG CQorIAutoComplete::Release()
{
    const LONG left = --m_nRefs;
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT CQorIAutoComplete::Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched)
{
    if (celt == 0)
        celt = 1;
    ULONG delivered = 0;
    while (delivered < celt && m_nPosition < static_cast<ULONG>(m_items.GetSize())) {
        const CString& item = m_items[static_cast<INT_PTR>(m_nPosition)];
        auto* copy = static_cast<wchar_t*>(std::malloc((static_cast<std::size_t>(item.GetLength()) + 1) * sizeof(wchar_t)));
        if (!copy)
            break;  // out of memory: what was delivered stands
        std::wmemcpy(copy, item.GetString(), static_cast<std::size_t>(item.GetLength()) + 1);
        rgelt[delivered++] = copy;
        ++m_nPosition;
    }
    if (pceltFetched)
        *pceltFetched = delivered;
    return delivered == celt ? S_OK : S_FALSE;
}

HRESULT CQorIAutoComplete::Skip(ULONG celt)
{
    m_nPosition += celt;
    if (m_nPosition > static_cast<ULONG>(m_items.GetSize()))
        m_nPosition = 0;
    return S_OK;
}

HRESULT CQorIAutoComplete::Reset()
{
    m_nPosition = 0;
    return S_OK;
}

HRESULT CQorIAutoComplete::Clone(IEnumString** ppenum)
{
    if (!ppenum)
        return E_POINTER;
    auto* copy = new CQorIAutoComplete;
    copy->AddRef();
    *ppenum = copy;
    return S_OK;
}

// ----------------------------------------------------------- binding

BOOL CQorIAutoComplete::Bind(HWND edit, DWORD options, const wchar_t* quickComplete)
{
    if (m_bEnabled || m_pShell)
        return FALSE;
    CQorCOMInitializer com(0, L"CQorIAutoComplete::Bind", nullptr);
    IAutoComplete* shell = nullptr;
    if (CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_ALL, IID_IAutoComplete,
                         reinterpret_cast<void**>(&shell)) != S_OK)
        return FALSE;
    m_pShell = shell;
    if (options) {
        IAutoComplete2* shell2 = nullptr;
        if (shell->QueryInterface(IID_IAutoComplete2, reinterpret_cast<void**>(&shell2)) == S_OK) {
            shell2->SetOptions(options);
            shell2->Release();
        }
    }
    if (shell->Init(edit, this, nullptr, quickComplete) != S_OK)
        return FALSE;
    m_bEnabled = TRUE;
    return TRUE;
}

void CQorIAutoComplete::Unbind()
{
    if (m_bEnabled && m_pShell) {
        m_pShell->Enable(FALSE);
        IAutoComplete* shell = m_pShell;
        m_pShell = nullptr;
        m_bEnabled = FALSE;
        shell->Release();
    }
}

BOOL CQorIAutoComplete::EnDisable(BOOL enable)
{
    if (!m_pShell || (m_bEnabled != FALSE) == (enable != FALSE))
        return m_pShell ? TRUE : FALSE;
    if (m_pShell->Enable(enable) != S_OK)
        return FALSE;
    m_bEnabled = enable;
    return TRUE;
}

BOOL CQorIAutoComplete::Enable() { return EnDisable(TRUE); }
BOOL CQorIAutoComplete::Disable() { return EnDisable(FALSE); }

// ------------------------------------------------------ list and store

void CQorIAutoComplete::CloseStorage()
{
    if (m_hStore)
        ::RegCloseKey(m_hStore);
    m_hStore = nullptr;
}

BOOL CQorIAutoComplete::SetStorageSubkey(HKEY root, const CString& subkey)
{
    CloseStorage();
    HKEY key = nullptr;
    if (::RegCreateKeyEx(root, subkey, 0, nullptr, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                          nullptr) != 0)
        return FALSE;
    m_hStore = key;
    return LoadFromStorage();
}

BOOL CQorIAutoComplete::SetStorageSubkey(const wchar_t* subkey, HKEY root)
{
    return SetStorageSubkey(root, CString(subkey ? subkey : L""));
}

BOOL CQorIAutoComplete::LoadFromStorage()
{
    m_items.RemoveAll();
    if (!m_hStore)
        return FALSE;
    for (DWORD index = 0;; ++index) {
        wchar_t name[260] = {};
        DWORD length = 260;
        const LONG rc = ::RegEnumValue(m_hStore, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            return TRUE;
        if (rc != 0)
            return FALSE;
        // The last text used is kept beside the items, not among them.
        if (std::wcscmp(name, kRecentValue) != 0)
            m_items.Add(CString(name));
    }
}

BOOL CQorIAutoComplete::AddItem(CString& item)
{
    if (item.IsEmpty())
        return FALSE;
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        if (m_items[i] == item)
            return FALSE;
    m_items.Add(item);
    if (!m_hStore)
        return TRUE;
    return ::RegSetValueEx(m_hStore, item, 0, REG_SZ, reinterpret_cast<const BYTE*>(item.GetString()),
                           TextBytes(item)) == 0;
}

BOOL CQorIAutoComplete::RemoveFromStorage(const CString& item)
{
    return !m_hStore || ::RegDeleteValue(m_hStore, item) == 0;
}

BOOL CQorIAutoComplete::RemoveItem(CString& item)
{
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
        if (m_items[i] == item) {
            m_items.RemoveAt(i);
            return RemoveFromStorage(item);
        }
    }
    return FALSE;
}

BOOL CQorIAutoComplete::Clear()
{
    if (m_items.GetSize() == 0)
        return FALSE;
    if (m_hStore)
        for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
            if (!RemoveFromStorage(m_items[i]))
                return FALSE;
    m_items.RemoveAll();
    return TRUE;
}

BOOL CQorIAutoComplete::SetList(const CStringArray& items)
{
    if (m_items.GetSize() > 0) {
        bool removed = true;
        if (m_hStore)
            for (INT_PTR i = 0; i < m_items.GetSize() && removed; ++i)
                removed = RemoveFromStorage(m_items[i]) != FALSE;
        if (removed)
            m_items.RemoveAll();
    }
    m_items.RemoveAll();
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        m_items.Add(items[i]);
    return TRUE;
}

BOOL CQorIAutoComplete::SetRecentItem(const CString& text)
{
    if (!m_hStore || !m_bEnabled)
        return FALSE;
    return ::RegSetValueEx(m_hStore, kRecentValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                           TextBytes(text)) == 0;
}

BOOL CQorIAutoComplete::GetRecentItem(CString& text)
{
    if (!m_hStore || !m_bEnabled)
        return FALSE;
    wchar_t buffer[261] = {};
    DWORD size = 260 * sizeof(wchar_t), type = 0;
    if (::RegQueryValueEx(m_hStore, kRecentValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != 0)
        return FALSE;
    buffer[std::min<DWORD>(size / sizeof(wchar_t), 260)] = L'\0';
    text = buffer;
    return TRUE;
}

// ------------------------------------------------------------- holders

namespace {

BOOL BindHolder(CQorIAutoComplete*& held, const CStringArray& items, HWND window, DWORD options)
{
    if (held) {
        held->SetList(items);
        return TRUE;
    }
    if (!::IsWindow(window))
        return FALSE;
    auto* made = new CQorIAutoComplete(items);
    made->AddRef();  // ours until the shell holds it
    held = made;
    const BOOL bound = made->Bind(window, options, nullptr);
    made->Release();
    if (!bound) {
        held = nullptr;
        return FALSE;
    }
    return TRUE;
}

void UnbindHolder(CQorIAutoComplete*& held)
{
    if (!held)
        return;
    CQorIAutoComplete* enumerator = held;
    held = nullptr;
    enumerator->Unbind();
}

}  // namespace

BOOL CQorAutoComplete::Bind(const CStringArray& items, HWND window, DWORD options, const wchar_t*)
{
    return BindHolder(m_pEnum, items, window, options);
}

void CQorAutoComplete::Unbind() { UnbindHolder(m_pEnum); }

IMPLEMENT_DYNCREATE(CQorAutoCompleteEdit, CExtEdit)

BOOL CQorAutoCompleteEdit::Bind(const CStringArray& items, DWORD options, const wchar_t*)
{
    return BindHolder(m_pEnum, items, m_hWnd, options);
}

void CQorAutoCompleteEdit::Unbind() { UnbindHolder(m_pEnum); }

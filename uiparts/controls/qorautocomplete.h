#pragma once
// Auto-completion for edit boxes over a list of strings the program keeps,
// optionally mirrored in a registry key (one string value per item, named
// and holding the item, plus "_Recent" with the last text used).
#include <atomic>

#include "platform/collections.h"
#include "platform/registry.h"
#include "platform/ui/autocomplete.h"
#include "platform/ui/profuis.h"

class CQorIAutoComplete : public IEnumString {
public:
    CQorIAutoComplete();
    CQorIAutoComplete(HKEY root, const CString& subkey);
    explicit CQorIAutoComplete(const CStringArray& items);

    // IUnknown and IEnumString.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumString** ppenum) override;

    BOOL Bind(HWND edit, DWORD options = ACO_AUTOSUGGEST | ACO_AUTOAPPEND, const wchar_t* quickComplete = nullptr);
    void Unbind();
    BOOL Enable();
    BOOL Disable();
    BOOL SetList(const CStringArray& items);
    BOOL AddItem(CString& item);
    BOOL RemoveItem(CString& item);
    BOOL Clear();
    int GetItemCount() const { return static_cast<int>(m_items.GetSize()); }
    const CStringArray& GetItems() const { return m_items; }
    BOOL SetStorageSubkey(HKEY root, const CString& subkey);
    BOOL SetStorageSubkey(const wchar_t* subkey, HKEY root = HKEY_CURRENT_USER);
    BOOL SetRecentItem(const CString& text);
    BOOL GetRecentItem(CString& text);
    BOOL IsEnabled() const { return m_bEnabled; }

    static const wchar_t* const kRecentValue;

private:
    ~CQorIAutoComplete();
    void InternalInit();
    BOOL EnDisable(BOOL enable);
    BOOL LoadFromStorage();
    BOOL RemoveFromStorage(const CString& item);
    void CloseStorage();

    CStringArray m_items;
    IAutoComplete* m_pShell = nullptr;
    ULONG m_nPosition = 0;
    std::atomic<LONG> m_nRefs{0};
    BOOL m_bEnabled = FALSE;
    HKEY m_hStore = nullptr;
};

// Binds a list of strings to any window (holding the enumerator it bound).
class CQorAutoComplete {
public:
    CQorAutoComplete() = default;
    CQorAutoComplete(const CQorAutoComplete&) = default;
    CQorAutoComplete& operator=(const CQorAutoComplete&) = default;
    virtual ~CQorAutoComplete() = default;
    BOOL Bind(const CStringArray& items, HWND window, DWORD options = ACO_AUTOSUGGEST | ACO_AUTOAPPEND,
              const wchar_t* quickComplete = nullptr);
    void Unbind();
    CQorIAutoComplete* GetEnumerator() const { return m_pEnum; }

private:
    CQorIAutoComplete* m_pEnum = nullptr;
};

class CQorAutoCompleteEdit : public CExtEdit {
    DECLARE_DYNCREATE(CQorAutoCompleteEdit)
public:
    BOOL Bind(const CStringArray& items, DWORD options = ACO_AUTOSUGGEST | ACO_AUTOAPPEND,
              const wchar_t* quickComplete = nullptr);
    void Unbind();
    CQorIAutoComplete* GetEnumerator() const { return m_pEnum; }

private:
    CQorIAutoComplete* m_pEnum = nullptr;
};

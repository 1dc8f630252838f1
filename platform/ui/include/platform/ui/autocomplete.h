#pragma once
// The shell's auto-complete object for edit boxes and editable combo boxes:
// the program supplies its strings through a string enumerator; typing in the
// box offers the strings that start with the text (case-insensitive), as a
// drop-down list (ACO_AUTOSUGGEST) and/or completed in place with the added
// part selected (ACO_AUTOAPPEND, also the default). A choice becomes the
// box's text the way SetWindowText makes it.
//
// Strings handed out by IEnumString::Next are allocated with malloc (as
// CoTaskMemAlloc does here) and freed by the receiver.
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/ui/winuser.h"

struct IEnumString : IUnknown {
    virtual HRESULT Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumString** ppenum) = 0;

protected:
    ~IEnumString() override = default;
};

struct IAutoComplete : IUnknown {
    virtual HRESULT Init(HWND hwndEdit, IUnknown* punkACL, LPCOLESTR pwszRegKeyPath, LPCOLESTR pwszQuickComplete) = 0;
    virtual HRESULT Enable(BOOL fEnable) = 0;

protected:
    ~IAutoComplete() override = default;
};

struct IAutoComplete2 : IAutoComplete {
    virtual HRESULT SetOptions(DWORD dwFlag) = 0;
    virtual HRESULT GetOptions(DWORD* pdwFlag) = 0;

protected:
    ~IAutoComplete2() override = default;
};

inline constexpr IID IID_IEnumString = {0x00000101, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IAutoComplete = {0x00BB2762, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
inline constexpr IID IID_IAutoComplete2 = {0xEAC04BC0, 0x3791, 0x11D2, {0xBB, 0x95, 0x00, 0x60, 0x97, 0x7B, 0x46, 0x4C}};
inline constexpr CLSID CLSID_AutoComplete = {0x00BB2763, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};

inline constexpr DWORD ACO_NONE = 0x0;
inline constexpr DWORD ACO_AUTOSUGGEST = 0x1;
inline constexpr DWORD ACO_AUTOAPPEND = 0x2;
inline constexpr DWORD ACO_SEARCH = 0x4;
inline constexpr DWORD ACO_FILTERPREFIXES = 0x8;
inline constexpr DWORD ACO_USETAB = 0x10;
inline constexpr DWORD ACO_UPDOWNKEYDROPSLIST = 0x20;

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_ALL = 0x17;
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);

// Makes the objects of the classes the layer provides (CLSID_AutoComplete);
// REGDB_E_CLASSNOTREG for any other class.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

namespace platform::ui::testing {
// The strings the auto-complete of that box offers now (its drop-down list).
std::vector<std::wstring> AutoCompleteSuggestions(HWND box);
}  // namespace platform::ui::testing

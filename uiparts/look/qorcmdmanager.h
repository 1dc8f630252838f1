#pragma once
// The command profile all programs of the suite share, and the installed
// theme kept in the registry as the theme's id and its colourising factors
// (HKEY_CURRENT_USER, "Software", the key, the product, "theme_2.96"). Only
// the four suite theme ids are accepted when the theme is read back.
#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"

class CQorCmdManager : public CReferenceCount {
public:
    static CQorCmdManager& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    const CString& GetSectionNameProduct() const { return m_sectionProduct; }
    const CString& GetSectionNameProfile() const { return m_sectionProfile; }
    const CString& GetSectionNameTheme() const { return m_sectionTheme; }

    // Null key: "Brantis Data". Without a usable saved theme the default
    // theme is installed (the result is that installation's).
    bool PaintManagerStateLoad(const wchar_t* registryKey = nullptr);
    bool PaintManagerStateSave(const wchar_t* registryKey = nullptr);

private:
    CQorCmdManager();
    ~CQorCmdManager() override = default;
    CString ThemeKey(const wchar_t* registryKey) const;

    CString m_sectionProduct;
    CString m_sectionProfile;
    CString m_sectionTheme;
};

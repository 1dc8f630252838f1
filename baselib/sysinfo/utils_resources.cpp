// CUtils: user-interface texts from the string tables, and message boxes
// built from them.
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"

#include "platform/resourceregistry.h"
#include "platform/uiservice.h"

CUtils::UiLanguageSetting CUtils::g_DefaultUILangID;

CUtils::UiLanguageSetting::operator WORD() const { return platform::resources::GetUiLanguage(); }

CUtils::UiLanguageSetting& CUtils::UiLanguageSetting::operator=(WORD language)
{
    platform::resources::SetUiLanguage(language);
    return *this;
}

CString CUtils::LoadStringFromResource(UINT id, const CString& defaultText)
{
    CString text;
    LoadStringFromResource(id, text, defaultText);
    return text;
}

void CUtils::LoadStringFromResource(UINT id, CString& out, const CString& defaultText)
{
    CString text;
    {
        CQorResourceHelper helper;
        if (helper.LoadStringForLanguages(id, text, g_DefaultUILangID, QOR_LANG_ENGLISH_US)) {
            out = text;
            return;
        }
    }
    // Another loader may be installed for CString (a program's own tables).
    if (text.LoadString(id) && !text.IsEmpty()) {
        out = text;
        return;
    }
    if (HINSTANCE app = CQorResourceModules::GetApplicationModule()) {
        if (CQorResourceModules::FindString(app, QOR_LANG_ENGLISH_US, id, text)) {
            out = text;
            return;
        }
    }
    out = defaultText;
}

CString CUtils::LoadFormatText(UINT id, const wchar_t* defaultFormat)
{
    return LoadStringFromResource(id, CString(defaultFormat));
}

int CUtils::DisplayMessageText(UINT type, const CString& text)
{
    const CString caption = CCurrentAppVersion::GetInstance().GetModuleName();
    return platform::GetUiService().MessageBox(text.GetView(), caption.GetView(), type | MB_TASKMODAL);
}

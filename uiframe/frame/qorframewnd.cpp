#include "uiframe/frame/qorframewnd.h"

namespace uiframe::detail {

CString BarStateCompanyKey()
{
    CWinApp* app = AfxGetApp();
    const wchar_t* key = app && app->m_pszRegistryKey && *app->m_pszRegistryKey ? app->m_pszRegistryKey
                                                                                 : REG_KEY_BRANTISDATA_NEW;
    const wchar_t* name = AfxGetAppName();
    CString company;
    company.Format(L"Software\\%s\\%s", key, name && *name ? name : L"Qor");
    return company;
}

}  // namespace uiframe::detail

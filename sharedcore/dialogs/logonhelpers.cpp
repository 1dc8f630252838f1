#include "sharedcore/dialogs/logonhelpers.h"

#include <netdb.h>
#include <unistd.h>

#include "platform/ui/profuis.h"
#include "sharedcore/framework/zunutils.h"

CString QorComputerDnsDomain()
{
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) != 0)
        return CString();
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo* info = nullptr;
    CString domain;
    if (::getaddrinfo(host, nullptr, &hints, &info) == 0 && info != nullptr && info->ai_canonname != nullptr) {
        const CString canonical(info->ai_canonname);
        const int dot = canonical.Find(L'.');
        if (dot > 0)
            domain = canonical.Mid(dot + 1);
    }
    if (info != nullptr)
        ::freeaddrinfo(info);
    return domain;
}

void QorSetupAgentNameEdit(CExtEditMasked& edit)
{
    edit.SetLimitText(255);
    edit.NullableModeSet(false);
    edit.InsertModeSet(false);
    edit.m_arrRules.RemoveAll();
    edit.m_arrRules.Add(CExtEditMasked::CharRule(
        L'#', [](wchar_t ch) { return CZunUtils::IsAgentNameAllowableCharacter(ch) != FALSE; }));
    edit.MaskSet(CString(L'#', 255));
}

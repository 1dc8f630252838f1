#include "supervisor/shell/supphonebook.h"

#include <vector>

#include "baselib/sysinfo/utils.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/shell/connectsocket.h"
#include "supervisor/shell/superapp.h"

CDlgPhonebook* CSupPhonebook::s_pDialog = nullptr;

namespace {

std::vector<CString> SplitFields(const CString& text, wchar_t separator)
{
    std::vector<CString> fields;
    if (text.IsEmpty())
        return fields;
    int start = 0;
    for (int at = text.Find(separator); at >= 0; at = text.Find(separator, start)) {
        fields.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
    fields.push_back(text.Mid(start));
    return fields;
}

}  // namespace

boost::intrusive_ptr<CConnectSocketBase> CPhonebookHandlerSup::GetConnection()
{
    return boost::intrusive_ptr<CConnectSocketBase>(SupApp().GetConnection().get());
}

int CSupPhonebook::Show(CWnd* parent)
{
    CDlgPhonebook dialog(new CPhonebookHandlerSup, 1, CDlgPhonebook::SGetID(), parent);
    // The agents a number can belong to: not deleted, not supervisors.
    CArray<AGENT_ID_NAME> agents;
    const ZUN_AGENT_DISPLAY_TYPE display = SupApp().GetAgentDisplayType();
    CDataManager::GetInstance().GetAgents().ForEach([&](const CAgentPtr& agent) {
        if (!agent || agent->IsDeleted() || agent->IsSupervisor())
            return;
        AGENT_ID_NAME entry;
        entry.m_nAgentID = agent->GetID();
        entry.m_strName = agent->GetDisplayName(display);
        agents.Add(entry);
    });
    dialog.SetAgentsDatas(agents);
    s_pDialog = &dialog;
    const int result = static_cast<int>(dialog.DoModal());
    s_pDialog = nullptr;
    return result;
}

bool CSupPhonebook::ParsePhonebook(const CString& body, CAgendaNameArray& entries, int& lockHolder)
{
    entries.RemoveAll();
    const std::vector<CString> fields = SplitFields(body, NETMSG_SEPARATOR1);
    if (fields.empty())
        return false;
    for (size_t i = 0; i + 1 < fields.size(); ++i) {
        const std::vector<CString> parts = SplitFields(fields[i], NETMSG_SEPARATOR2);
        if (parts.size() == 3)
            entries.TryAddInArray(parts[0], parts[1], static_cast<int>(std::wcstol(parts[2].GetString(), nullptr, 10)));
    }
    lockHolder = static_cast<int>(std::wcstol(fields.back().GetString(), nullptr, 10));
    return true;
}

void CSupPhonebook::OnPhonebookResponse(const CString& body)
{
    if (s_pDialog == nullptr)
        return;
    CAgendaNameArray entries;
    int lockHolder = -1;
    if (!ParsePhonebook(body, entries, lockHolder))
        return;
    if (::IsWindow(s_pDialog->GetSafeHwnd()))
        s_pDialog->SetPhonebook(entries, lockHolder, -1);
}

void CSupPhonebook::OnUpdateRefused()
{
    SupApp().MessageBoxLogged(CUtils::LoadStringFromResource(5304, L"Phonebook could not be updated!"), MB_OK);
}

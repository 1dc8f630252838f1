#include "supervisor/shell/customtoolsmenu.h"

#include <sys/wait.h>

#include <algorithm>
#include <thread>

#include "baselib/sysinfo/utils.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/superapp.h"

namespace {

bool SameCaption(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
}

bool GroupHolds(const std::vector<CString>& group, const CString& caption)
{
    return std::any_of(group.begin(), group.end(), [&](const CString& c) { return SameCaption(c, caption); });
}

CString Normalised(const CString& location)
{
    CString text = location;
    text.Replace(L'\\', L'/');
    return text;
}

}  // namespace

CString CleanMenuCaption(const CString& caption)
{
    CString text = caption;
    text.Remove(L'&');
    text.Remove(L'\t');
    text.Replace(L"...", L"");
    return text;
}

// ---------------------------------------------------------------- synonyms

void CMenuNameSynonyms::Add(const CString& a, const CString& b)
{
    for (auto& group : m_groups) {
        const bool hasA = GroupHolds(group, a);
        if (!hasA && !GroupHolds(group, b))
            continue;
        if (hasA) {
            if (!GroupHolds(group, b))
                group.push_back(b);
        } else {
            group.push_back(a);
        }
        return;
    }
    m_groups.push_front({a, b});
}

bool CMenuNameSynonyms::AreSynonyms(const CString& a, const CString& b) const
{
    for (const auto& group : m_groups) {
        const bool hasA = GroupHolds(group, a);
        const bool hasB = GroupHolds(group, b);
        if (hasA || hasB)
            return hasA && hasB;
    }
    return false;
}

void CMenuNameSynonyms::Collect(CMenu* english, CMenu* localized)
{
    if (english == nullptr || localized == nullptr)
        return;
    const int count = english->GetMenuItemCount();
    if (count <= 0 || count != localized->GetMenuItemCount())
        return;
    for (int i = 0; i < count; ++i) {
        CMenu* englishSub = english->GetSubMenu(i);
        CMenu* localizedSub = localized->GetSubMenu(i);
        if (englishSub == nullptr || localizedSub == nullptr)
            continue;
        CString a, b;
        english->GetMenuString(static_cast<UINT>(i), a, MF_BYPOSITION);
        localized->GetMenuString(static_cast<UINT>(i), b, MF_BYPOSITION);
        if (!a.IsEmpty() && !b.IsEmpty())
            Add(CleanMenuCaption(a), CleanMenuCaption(b));
        Collect(englishSub, localizedSub);
    }
}

// ---------------------------------------------------------------- tools menu

CString CCustomToolsMenu::ToolsQuery(int agentId)
{
    CString sql;
    sql.Format(L"select tblCustomToolsID, CTName, CTLocation, CTCommand from tblCustomToolsAssign inner join "
               L"tblCustomTools on tblCustomToolsID = CustomToolsID left join groupsbindings on (groupid = entityID "
               L"and entityType = 2) where (EntityID = %d and Entitytype = 1) or agentid = %d order by SortOrder",
               agentId, agentId);
    return sql;
}

std::vector<CString> CCustomToolsMenu::SplitLocation(const CString& location)
{
    std::vector<CString> parts;
    const CString text = Normalised(location);
    int start = 0;
    while (start <= text.GetLength()) {
        int slash = text.Find(L'/', start);
        if (slash < 0)
            slash = text.GetLength();
        if (slash > start)
            parts.push_back(text.Mid(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

int CCustomToolsMenu::FindAboutPosition(CMenu* bar)
{
    const int count = bar->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        CMenu* sub = bar->GetSubMenu(i);
        if (sub == nullptr)
            continue;
        for (int j = 0; j < sub->GetMenuItemCount(); ++j)
            if (sub->GetMenuItemID(j) == ID_APP_ABOUT_ITEM)
                return i;
    }
    return count;
}

int CCustomToolsMenu::FindSubmenu(CMenu* menu, const CString& part) const
{
    const CString cleaned = CleanMenuCaption(part);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString caption;
        menu->GetMenuString(static_cast<UINT>(i), caption, MF_BYPOSITION);
        caption = CleanMenuCaption(caption);
        if (SameCaption(caption, cleaned) || m_synonyms.AreSynonyms(caption, cleaned))
            return i;
    }
    return -1;
}

bool CCustomToolsMenu::InsertToolMenuItem(CMenu* menu, std::vector<CString> path, const TCustomTool& tool,
                                          int position)
{
    if (menu == nullptr)
        return false;
    if (path.empty())
        return menu->AppendMenu(MF_STRING, tool.m_nCommandID, tool.m_strName.GetString()) != FALSE;
    const CString part = path.front();
    path.erase(path.begin());
    const int found = FindSubmenu(menu, part);
    if (found >= 0)
        return InsertToolMenuItem(menu->GetSubMenu(found), std::move(path), tool, -1);
    CMenu popup;
    if (!popup.CreatePopupMenu())
        return false;
    const HMENU handle = popup.Detach();
    const BOOL added =
        position < 0 ? menu->AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(handle), part.GetString())
                     : menu->InsertMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP | MF_STRING,
                                        reinterpret_cast<UINT_PTR>(handle), part.GetString());
    if (!added) {
        CMenu orphan;
        orphan.Attach(handle);
        orphan.DestroyMenu();
        return false;
    }
    return InsertToolMenuItem(CMenu::FromHandle(handle), std::move(path), tool, -1);
}

void CCustomToolsMenu::RemoveToolMenuItem(CMenu* menu, std::vector<CString> path, const TCustomTool& tool)
{
    if (menu == nullptr)
        return;
    if (path.empty()) {
        menu->RemoveMenu(static_cast<UINT>(tool.m_nCommandID), MF_BYCOMMAND);
        return;
    }
    const CString part = path.front();
    path.erase(path.begin());
    const int found = FindSubmenu(menu, part);
    CMenu* sub = found >= 0 ? menu->GetSubMenu(found) : nullptr;
    if (sub == nullptr)
        return;
    RemoveToolMenuItem(sub, std::move(path), tool);
    if (sub->GetMenuItemCount() == 0)
        menu->DeleteMenu(static_cast<UINT>(found), MF_BYPOSITION);
}

bool CCustomToolsMenu::MatchesPrefix(const TCustomTool& tool, const CString& prefix) const
{
    return prefix.IsEmpty() || Normalised(tool.m_strLocation).Left(prefix.GetLength()) == prefix;
}

bool CCustomToolsMenu::Rebuild(CMenu* bar, const CString& prefix, CDatabase* db, int agentId,
                               const std::function<void(UINT)>& forget)
{
    if (bar != nullptr) {
        for (INT_PTR i = 0; i < m_customTools.GetSize(); ++i) {
            const TCustomTool& tool = m_customTools[i];
            if (tool.m_nCommandID < 0 || !MatchesPrefix(tool, prefix))
                continue;
            RemoveToolMenuItem(bar, SplitLocation(tool.m_strLocation), tool);
            if (forget)
                forget(static_cast<UINT>(tool.m_nCommandID));
        }
    }
    const int before = bar != nullptr ? FindAboutPosition(bar) : 0;
    m_customTools.RemoveAll();
    if (db == nullptr || !m_customTools.Load(db, ToolsQuery(agentId))) {
        m_customTools.RemoveAll();
        return false;
    }
    const INT_PTR menuTools = std::min<INT_PTR>(m_customTools.GetSize(), ID_CUSTOM_TOOL_LAST - ID_CUSTOM_TOOL_FIRST + 1);
    for (INT_PTR i = 0; i < menuTools; ++i) {
        TCustomTool& tool = m_customTools[i];
        tool.m_nCommandID = static_cast<int>(ID_CUSTOM_TOOL_FIRST + i);
        tool.m_strLocation = Normalised(tool.m_strLocation);
        if (bar != nullptr && MatchesPrefix(tool, prefix))
            InsertToolMenuItem(bar, SplitLocation(tool.m_strLocation), tool, before);
    }
    return true;
}

const TCustomTool* CCustomToolsMenu::FindTool(UINT commandId) const
{
    for (INT_PTR i = 0; i < m_customTools.GetSize(); ++i)
        if (m_customTools[i].m_nCommandID >= 0 && static_cast<UINT>(m_customTools[i].m_nCommandID) == commandId)
            return &m_customTools[i];
    return nullptr;
}

CString CCustomToolsMenu::ExpandCommand(const CString& command, int agentId, const CString& agentName)
{
    CString text = command;
    CString id;
    id.Format(L"%d", agentId);
    // The longer name first: ZUN_AGENT is its beginning.
    text.Replace(L"ZUN_AGENT_ID", id);
    text.Replace(L"ZUN_AGENT", agentName);
    return text;
}

void CCustomToolsMenu::Clear()
{
    m_customTools.RemoveAll();
    m_synonyms.Clear();
}

bool CCustomToolsMenu::IsWebAddress(const CString& command)
{
    const CString text = CString(command).Trim();
    return text.Left(7).CompareNoCase(L"http://") == 0 || text.Left(8).CompareNoCase(L"https://") == 0;
}

std::function<bool(const CString& address)>& CCustomToolsMenu::AddressOpener()
{
    static std::function<bool(const CString&)> opener = [](const CString& address) {
        CArray<CString> arguments;
        arguments.Add(CString(address).Trim());
        DWORD pid = 0;
        if (CUtils::StartProcess(L"xdg-open", arguments, pid).IsFailed())
            return false;
        // The opener hands the address over and ends; nobody else reaps it.
        std::thread([pid] { ::waitpid(static_cast<pid_t>(pid), nullptr, 0); }).detach();
        return true;
    };
    return opener;
}

// ---------------------------------------------------------------- main window

void CMainFrame::RebuildCustomToolsMenu(const CString& prefix)
{
    CMenu* bar = m_wndMenuBar.GetSafeHwnd() ? CMenu::FromHandle(m_wndMenuBar.GetMenu()) : nullptr;
    CSuperApp& app = SupApp();
    CDatabase& db = app.GetDatabase();
    if (!m_customToolsMenu.Rebuild(bar, prefix, db.IsOpen() ? &db : nullptr, app.GetAgentID(),
                                   [this](UINT id) { g_CmdManager->CmdRemove(m_strProfileName, id); }))
        app.LogLine(L"CMainFrame::RebuildCustomToolsMenu", LOG_LEVEL_ERROR, L"The custom tools could not be read");
    if (bar != nullptr) {
        g_CmdManager->UpdateFromMenu(m_strProfileName, m_wndMenuBar.GetMenu());
        m_wndMenuBar.UpdateMenuBar();
    }
}

bool CMainFrame::RunCustomTool(UINT id)
{
    const TCustomTool* tool = m_customToolsMenu.FindTool(id);
    if (tool == nullptr)
        return false;
    CSuperApp& app = SupApp();
    if (tool->m_strCommand.CompareNoCase(L"EditCustomTools") == 0 ||
        tool->m_strCommand.CompareNoCase(L"AssignCustomTools") == 0) {
        app.MessageBoxLogged(L"The custom tools cannot be managed from this program.", MB_ICONINFORMATION);
        return true;
    }
    const CString command = CCustomToolsMenu::ExpandCommand(tool->m_strCommand, app.GetAgentID(), app.GetAgentName());
    // Only web addresses are opened: a tool's command comes from the
    // database and is never run as a program.
    if (!CCustomToolsMenu::IsWebAddress(command)) {
        app.MessageBoxLogged(L"The tool \"" + CleanMenuCaption(tool->m_strName) +
                                 L"\" cannot be run: its command is not a web address.",
                             MB_ICONEXCLAMATION);
        return true;
    }
    if (!CCustomToolsMenu::AddressOpener()(command))
        app.MessageBoxLogged(L"The web browser could not be started for \"" + CleanMenuCaption(tool->m_strName) + L"\".",
                             MB_ICONEXCLAMATION);
    return true;
}

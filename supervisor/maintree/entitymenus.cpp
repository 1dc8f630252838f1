#include "supervisor/maintree/entitymenus.h"

#include "baselib/sysinfo/utils.h"
#include "platform/ui/resources.h"
#include "platform/ui/mfc.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/datacache/datamanager.h"

namespace {

using Item = platform::ui::MenuItemTemplate;

Item Cmd(const wchar_t* text, UINT id) { return Item{text, id, MF_STRING}; }
Item Separator() { return Item{L"", 0, MF_SEPARATOR}; }
Item Popup(const wchar_t* text, std::vector<Item> items) { return Item{text, 0, MF_POPUP, std::move(items)}; }

void RegisterMenus()
{
    HINSTANCE module = platform::ui::RegisterResourceModule("supervisor");
    auto add = [module](UINT id, const wchar_t* caption, std::vector<Item> items) {
        platform::ui::RegisterMenu(module, platform::ui::MenuTemplate{id, {Popup(caption, std::move(items))}});
    };
    add(IDR_MENU_AGENT, L"Agent",
        {Cmd(L"Properties...", ID_AGENT_PROPERTIES), Separator(), Cmd(L"New Agent...", ID_AGENT_NEW),
         Cmd(L"Copy...", ID_AGENT_COPY), Separator(), Cmd(L"Queue Bindings", ID_AGENT_QUEUE_BINDINGS),
         Cmd(L"Project Bindings", ID_PROJECT_BINDINGS),
         Popup(L"Advanced", {Cmd(L"Group Bindings", ID_GROUP_BINDINGS), Cmd(L"Pause Bindings", ID_PAUSE_BINDINGS),
                             Cmd(L"Auto Record Rules Bindings", ID_AGENT_AUTO_RECORD_BINDINGS), Separator(),
                             Cmd(L"Identities...", ID_AGENT_IDENTITIES), Cmd(L"Remove", ID_ENTITY_REMOVE)}),
         Separator(), Cmd(L"Chat", ID_AGENT_CHAT)});
    platform::ui::RegisterMenu(
        module,
        platform::ui::MenuTemplate{
            IDR_MENU_QUEUE,
            {Popup(L"Queue",
                   {Cmd(L"&Properties", ID_QUEUE_PROPERTIES), Separator(), Cmd(L"New Queue...", ID_QUEUE_NEW),
                    Cmd(L"Copy...", ID_QUEUE_COPY), Separator(), Cmd(L"Queue Bindings", ID_QUEUE_BINDINGS),
                    Popup(L"Advanced", {Cmd(L"Queue Auto Record Rules Bindings", ID_QUEUE_AUTO_RECORD_BINDINGS),
                                        Cmd(L"Queues &Migration...", ID_QUEUES_MIGRATION), Separator(),
                                        Cmd(L"Identities...", ID_QUEUE_IDENTITIES), Cmd(L"Remove", ID_QUEUE_DELETE)}),
                    Popup(L"Predictive Clients ", {Cmd(L"Import Clients", ID_QUEUE_IMPORT_CLIENTS),
                                                   Cmd(L"Retake Clients", ID_QUEUE_RETAKE_CLIENTS),
                                                   Cmd(L"Remove Clients", ID_QUEUE_REMOVE_CLIENTS),
                                                   Cmd(L"Depersonalize Clients", ID_QUEUE_DEPERSONALIZE_CLIENTS)}),
                    Separator(), Cmd(L"Query clients", ID_QUEUE_QUERY_CLIENTS), Cmd(L"Chat", ID_QUEUE_CHAT),
                    Separator()}),
             Popup(L"_OVERFLOW_SRC_", {Cmd(L"&Remove From List", ID_OVERFLOW_REMOVE_FROM_LIST)}),
             Popup(L"_OVERFLOW_ALL_", {Cmd(L"&Add To List", ID_OVERFLOW_ADD_TO_LIST)})}});
    add(IDR_MENU_GROUP, L"Group",
        {Cmd(L"Properties...", ID_GROUP_PROPERTIES), Separator(), Cmd(L"New Group...", ID_GROUP_NEW),
         Cmd(L"Copy...", ID_GROUP_COPY), Separator(), Cmd(L"Agent Bindings", ID_GROUP_BINDINGS),
         Cmd(L"Queue Bindings", ID_GROUP_QUEUE_BINDINGS), Cmd(L"Project Bindings", ID_PROJECT_BINDINGS), Separator(),
         Popup(L"Advanced", {Cmd(L"Pause Bindings", ID_PAUSE_BINDINGS),
                             Cmd(L"Auto Record Rules Bindings", ID_GROUP_AUTO_RECORD_BINDINGS), Separator(),
                             Cmd(L"Remove", ID_GROUP_DELETE)})});
    add(IDR_MENU_PROJECT, L"Project",
        {Cmd(L"Properties...", ID_PROJECT_PROPERTIES), Separator(), Cmd(L"New Project...", ID_PROJECT_NEW),
         Separator(), Cmd(L"Remove", ID_PROJECT_DELETE), Cmd(L"Project Bindings", ID_PROJECT_BINDINGS),
         Cmd(L"Queues Migration...", ID_QUEUES_MIGRATION)});
    add(IDR_MENU_PROJECT_AGENTS, L"Project agents",
        {Cmd(L"New Agent...", ID_AGENT_NEW), Separator(), Cmd(L"Project Bindings", ID_PROJECT_BINDINGS), Separator(),
         Cmd(L"Identities...", ID_AGENT_IDENTITIES), Separator(), Cmd(L"Chat", ID_AGENT_CHAT)});
    add(IDR_MENU_WORKFORCE_VIEWS, L"Workforce",
        {Cmd(L"-    &Planning Weekly View...", 32957), Cmd(L"-    &Daytime Activities Weekly View...", 32956),
         Cmd(L"-    Da&ytime Activities Daily View...", 32971), Cmd(L"-    Pla&nning Details Daily View...", 32970),
         Separator(), Cmd(L"    &Calendar View...", 32875), Cmd(L"    Agenda Plann&ing View...", 33086),
         Cmd(L"    Time Sheet Vie&w...", 32980)});
}

void AppendRunTimeItem(HMENU menu, UINT command, bool enabled)
{
    ::AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED), command,
                  EntityCommandText(command).GetString());
}

}  // namespace

CEntityCommandServices& EntityCommandServices()
{
    static CEntityCommandServices services;
    return services;
}

std::shared_ptr<const CSupervisorRights> CurrentSupervisorRights()
{
    if (const auto& hook = EntityCommandServices().rights)
        return hook();
    // Without the program's answer: the rights class of the supervisor's
    // own agent as the data cache holds it (none before the log-on).
    CDataManager& cache = CDataManager::GetInstance();
    const CAgentPtr own = cache.GetAgents().GetItemByID(cache.GetOwnAgentID());
    if (!own)
        return nullptr;
    auto rights = cache.m_supervisorRights.find_copy(own->GetSupervisorRightsID());
    return rights ? std::make_shared<const CSupervisorRights>(std::move(*rights)) : nullptr;
}

bool HasSupervisorRight(bool (CSupervisorRights::*right)() const)
{
    const auto rights = CurrentSupervisorRights();
    return rights && ((*rights).*right)();
}

bool HasSupervisorRightValue(int right)
{
    const auto rights = CurrentSupervisorRights();
    return rights && rights->GetValue(right) != 0;
}

bool HasServerLink()
{
    const auto& hook = EntityCommandServices().hasServerLink;
    return hook && hook();
}

int EntityMessageBox(const CString& text, UINT type)
{
    const auto& hook = EntityCommandServices().messageBox;
    return hook ? hook(text, type) : AfxMessageBox(text, type);
}

void ShowPermissionDenied()
{
    EntityMessageBox(CUtils::LoadStringFromResource(5899, L"You do not have permission to use this functionality!"),
                     MB_OK | MB_ICONERROR);
}

void RegisterEntityMenus()
{
    static const bool done = [] {
        RegisterMenus();
        return true;
    }();
    (void)done;
}

HMENU LoadEntityMenu(UINT resource)
{
    RegisterEntityMenus();
    HMENU bar = ::LoadMenuW(platform::ui::FindResourceModule("supervisor"), MAKEINTRESOURCEW(resource));
    if (!bar)
        return nullptr;
    HMENU popup = ::GetSubMenu(bar, 0);
    if (popup)
        ::RemoveMenu(bar, 0, MF_BYPOSITION);
    ::DestroyMenu(bar);
    return popup;
}

void GreyMenuItem(HMENU menu, UINT command)
{
    if (menu)
        ::EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED);
}

void RemoveMenuItem(HMENU menu, UINT command)
{
    if (menu)
        ::DeleteMenu(menu, command, MF_BYCOMMAND);
}

CString EntityCommandText(UINT command)
{
    struct Text {
        UINT command;
        UINT id;
        const wchar_t* english;
    };
    static const Text texts[] = {
        {ID_SUP_LISTEN_ONLY, 6608, L"Listen only"},
        {ID_SUP_COACHING, 6609, L"Coaching"},
        {ID_SUP_CONFERENCE, 6610, L"Conference"},
        {ID_SUP_AUDIO_RECORD, 6618, L"Audio Record"},
        {ID_SUP_LIGHT_LISTEN, 6611, L"Light listen"},
        {ID_SUP_LIGHT_LISTEN_CONNECTION, 6612, L"Light listen connection"},
        {ID_SUP_VIEW_SCREEN, 5153, L"View Screen ..."},
        {ID_SUP_SAVE_LOGS, 7058, L"Save Logs ..."},
        {ID_SUP_STOP_MONITORING, 5161, L"Stop monitoring any agent"},
        {ID_QUEUE_RESET_STATISTICS, 5151, L"Reset statistics"},
        {ID_QUEUE_ENABLE_PREDICTIVE, 6617, L"Enable Predictive"},
        {ID_QUEUE_DISABLE_PREDICTIVE, 5152, L"Disable Predictive"},
    };
    for (const Text& t : texts)
        if (t.command == command)
            return CUtils::LoadStringFromResource(t.id, CString(t.english));
    return CString();
}

void EnableMenuItemsByRights(HMENU menu)
{
    if (!menu)
        return;
    auto greyUnless = [menu](bool allowed, std::initializer_list<UINT> commands) {
        if (!allowed)
            for (UINT command : commands)
                GreyMenuItem(menu, command);
    };
    greyUnless(HasServerLink(), {ID_AGENT_QUERY, ID_QUEUE_QUERY_CLIENTS});
    greyUnless(HasSupervisorRight(&CSupervisorRights::CanManageLeads),
               {ID_QUEUE_RETAKE_CLIENTS, ID_QUEUE_IMPORT_CLIENTS, ID_QUEUE_REMOVE_CLIENTS,
                ID_QUEUE_DEPERSONALIZE_CLIENTS});
    greyUnless(HasSupervisorRight(&CSupervisorRights::CanManageQueueIdentities),
               {ID_AGENT_IDENTITIES, ID_QUEUE_IDENTITIES});
    greyUnless(HasSupervisorRight(&CSupervisorRights::CanManageAgentBindings),
               {ID_AGENT_QUEUE_BINDINGS, ID_QUEUE_BINDINGS, ID_GROUP_QUEUE_BINDINGS});
    greyUnless(HasSupervisorRight(&CSupervisorRights::CanManagePauses), {ID_PAUSE_BINDINGS});
    greyUnless(HasSupervisorRight(&CSupervisorRights::CanEditAutoRecordRulesBindings),
               {ID_QUEUE_AUTO_RECORD_BINDINGS, ID_AGENT_AUTO_RECORD_BINDINGS, ID_GROUP_AUTO_RECORD_BINDINGS});
    greyUnless(HasSupervisorRight(&CSupervisorRights::CanManageQueuesRemove), {ID_QUEUE_DELETE});
    greyUnless(HasSupervisorRight(&CSupervisorRights::CanManageQueuesAdd), {ID_QUEUE_NEW, ID_QUEUE_COPY});
    if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents)) {
        greyUnless(false, {ID_AGENT_NEW, ID_AGENT_COPY, ID_GROUP_BINDINGS, ID_GROUP_DELETE, ID_GROUP_COPY,
                           ID_GROUP_NEW});
        RemoveMenuItem(menu, ID_PROJECT_BINDINGS);
    }
}

void AddAgentMenuItems(const CAgent& agent, HMENU menu, bool withWorkforce)
{
    if (!menu)
        return;
    const CEntityCommandServices& services = EntityCommandServices();
    if (services.addSupervisionItems)
        services.addSupervisionItems(agent, menu);
    if (!withWorkforce || !services.workforceViewsAvailable || !services.workforceViewsAvailable())
        return;
    HMENU views = LoadEntityMenu(IDR_MENU_WORKFORCE_VIEWS);
    if (!views)
        return;
    const int count = ::GetMenuItemCount(views);
    if (count > 0) {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        for (int i = 0; i < count; ++i) {
            const UINT id = ::GetMenuItemID(views, i);
            if (id == 0) {
                ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            wchar_t text[1024] = {};
            ::GetMenuStringW(views, static_cast<UINT>(i), text, 1024, MF_BYPOSITION);
            ::AppendMenuW(menu, MF_STRING, id, text);
        }
        if (services.prepareWorkforceItems)
            services.prepareWorkforceItems(menu);
    }
    ::DestroyMenu(views);
}

void AddQueueMenuItems(const CQueue* queue, HMENU menu, int listState)
{
    if (!menu)
        return;
    if ((listState == LIST_STATE_QUEUES || listState == LIST_STATE_PROJECT_QUEUES) && HasServerLink())
        AppendRunTimeItem(menu, ID_QUEUE_RESET_STATISTICS, true);
    if (!HasSupervisorRightValue(SUP_RIGHT_MANAGE_PROJECTS))
        GreyMenuItem(menu, ID_QUEUES_MIGRATION);
    if (queue)
        AppendRunTimeItem(menu, queue->IsPredictiveActive() ? ID_QUEUE_DISABLE_PREDICTIVE : ID_QUEUE_ENABLE_PREDICTIVE,
                          HasSupervisorRight(&CSupervisorRights::CanEditQueuePropPredictive));
}

void EnableProjectMenuItems(HMENU menu, int listState, int projectId)
{
    if (!menu)
        return;
    const bool manageProjects = HasSupervisorRightValue(SUP_RIGHT_MANAGE_PROJECTS);
    if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents))
        GreyMenuItem(menu, ID_PROJECT_BINDINGS);
    if (!manageProjects) {
        GreyMenuItem(menu, ID_PROJECT_NEW);
        GreyMenuItem(menu, ID_QUEUES_MIGRATION);
    }
    if (listState == LIST_STATE_PROJECTS) {
        for (UINT command : {ID_PROJECT_PROPERTIES, ID_PROJECT_DELETE, ID_PROJECT_BINDINGS})
            GreyMenuItem(menu, command);
    } else if (listState == LIST_STATE_PROJECT && !manageProjects) {
        GreyMenuItem(menu, ID_PROJECT_PROPERTIES);
        GreyMenuItem(menu, ID_PROJECT_DELETE);
    }
    if (projectId != -1) {
        const auto project = CDataManager::GetInstance().m_arrProjects.find_copy(projectId);
        if (!project || project->GetState() == 0)
            GreyMenuItem(menu, ID_PROJECT_DELETE);
    }
}

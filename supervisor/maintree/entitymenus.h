#pragma once
// The one vocabulary of entity commands (agents, queues, agent groups,
// projects) shared by the main tree's context menu, the entity lists and
// other windows, the menu resources that carry them, and the functions that
// adapt a menu to the supervisor's rights and the server link before it is
// shown.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/menu.h"
#include "sharedcore/framework/bindingentity.h"

class CAgent;
class CQueue;
class CSupervisorRights;

// Menu resources (the entity menu is the first pop-up of each).
enum ENTITY_MENU : UINT {
    IDR_MENU_AGENT = 151,
    IDR_MENU_QUEUE = 152,
    IDR_MENU_GROUP = 410,
    IDR_MENU_WORKFORCE_VIEWS = 537,
    IDR_MENU_PROJECT = 547,
    IDR_MENU_PROJECT_AGENTS = 554,
};

enum ENTITY_COMMAND : UINT {
    ID_SUP_LISTEN_ONLY = 1002,
    ID_SUP_COACHING = 1003,
    ID_SUP_CONFERENCE = 1004,
    ID_SUP_AUDIO_RECORD = 1005,
    ID_AGENT_QUERY = 1006,
    ID_SUP_LIGHT_LISTEN = 1007,
    ID_SUP_LIGHT_LISTEN_CONNECTION = 1008,
    ID_SUP_VIEW_SCREEN = 1009,
    ID_SUP_SAVE_LOGS = 1010,
    ID_SUP_STOP_MONITORING = 1011,
    ID_QUEUE_RESET_STATISTICS = 1030,
    ID_QUEUE_ENABLE_PREDICTIVE = 1031,
    ID_QUEUE_DISABLE_PREDICTIVE = 1032,

    ID_AGENT_NEW = 32774,
    ID_AGENT_PROPERTIES = 32778,
    ID_ENTITY_REMOVE = 32780,
    ID_QUEUE_PROPERTIES = 32781,
    ID_QUEUE_NEW = 32782,
    ID_QUEUE_DELETE = 32783,
    ID_GROUP_BINDINGS = 32795,
    ID_QUEUE_QUERY_CLIENTS = 32801,
    ID_QUEUE_IMPORT_CLIENTS = 32822,
    ID_QUEUE_RETAKE_CLIENTS = 32823,
    ID_QUEUE_REMOVE_CLIENTS = 32824,
    ID_QUEUE_DEPERSONALIZE_CLIENTS = 32825,
    ID_AGENT_COPY = 32826,
    ID_QUEUE_COPY = 32827,
    ID_AGENT_IDENTITIES = 32833,
    ID_QUEUE_BINDINGS = 32894,
    ID_GROUP_PROPERTIES = 32895,
    ID_AGENT_QUEUE_BINDINGS = 32896,
    ID_GROUP_QUEUE_BINDINGS = 32897,
    ID_QUEUE_IDENTITIES = 32899,
    ID_QUEUE_AUTO_RECORD_BINDINGS = 32909,
    ID_AGENT_AUTO_RECORD_BINDINGS = 32910,
    ID_GROUP_AUTO_RECORD_BINDINGS = 32911,
    ID_AGENT_CHAT = 32918,
    ID_QUEUE_CHAT = 32919,
    ID_GROUP_NEW = 32926,
    ID_GROUP_COPY = 32927,
    ID_GROUP_DELETE = 32928,
    ID_OVERFLOW_REMOVE_FROM_LIST = 33090,
    ID_OVERFLOW_ADD_TO_LIST = 33091,
    ID_PROJECT_PROPERTIES = 33097,
    ID_PROJECT_NEW = 33098,
    ID_PROJECT_DELETE = 33100,
    ID_PROJECT_BINDINGS = 33101,
    ID_PAUSE_BINDINGS = 33102,
    ID_QUEUES_MIGRATION = 33103,
};

// Right 54 has no accessor of its own.
inline constexpr int SUP_RIGHT_MANAGE_PROJECTS = 54;

// The entity list states (what the list beside the tree shows); the menus
// are adapted to them.
enum ENUM_LIST_STATES : int {
    LIST_STATE_NONE = -1,
    LIST_STATE_AGENT_QUEUES = 0,    // the run-time queue bindings of one agent
    LIST_STATE_AGENTS = 1,          // the agents of an agents folder
    LIST_STATE_QUEUES = 2,          // all queues
    LIST_STATE_QUEUE = 3,           // one queue
    LIST_STATE_QUEUE_AGENTS = 4,    // the run-time agent bindings of one queue
    LIST_STATE_GROUP_AGENTS = 5,    // the agents of one group
    LIST_STATE_PROJECTS = 6,
    LIST_STATE_PROJECT = 7,
    LIST_STATE_PROJECT_QUEUES = 8,
    LIST_STATE_PROJECT_AGENTS = 9,
    LIST_STATE_GROUPS = 10,
    LIST_STATE_AGENT_ITEM = 11,
    LIST_STATE_ALL_AGENTS = 12,
};

// What the commands need of the program around them. The program sets the
// hooks once after log-on; each missing hook takes the safe answer (no
// rights, no server link, nothing sent, nothing opened).
struct CEntityCommandServices {
    // The logged-on supervisor's rights; null: every right is absent. Not
    // set: the rights class of the own agent in the data cache.
    std::function<std::shared_ptr<const CSupervisorRights>()> rights;
    // The server link is up.
    std::function<bool()> hasServerLink;
    // The supervisor's own extension (empty until known).
    std::function<CString()> ownExtension;
    // The supervision items (1002-1011) for an agent.
    std::function<void(const CAgent& agent, HMENU menu)> addSupervisionItems;
    // The supervision request of a command (1002-1008, 1011) from the own
    // extension to the agent's.
    std::function<void(UINT command, const CString& ownExtension, const CString& agentExtension)> sendSupervision;
    // Queue requests over the server link: 32801 (clients on the queue),
    // 1030 (reset statistics), 32782 (a new queue's metric, with its name).
    std::function<void(UINT command, int queueId, const CString& text)> sendQueueRequest;
    // Chat: to an agent (supervisor or not), to a queue, to everybody
    // (id -1). False when there is no chat window.
    std::function<bool(UINT command, int id, bool supervisor)> chat;
    // Opens what a command shows for an entity when the program holds the
    // window (binding editors, identities, wizards, property sheets); the
    // modal result, or 0 when nothing was opened.
    std::function<int(UINT command, const T_BindingEntity& entity)> openWindow;
    // The agent-properties dialog (mode 0 edit, 1 new, 2 copy, 7 a group's
    // settings): its modal result; agentId becomes the saved agent's id and
    // changed tells whether the edited settings differ. None: 2.
    std::function<int(int mode, int& agentId, int groupId, bool& changed)> agentProperties;
    // The queue's property sheet on a page (0 general, 2 predictive).
    std::function<void(int queueId, int page)> queueProperties;
    // The queue-migration sheet over a source project and preselected queues.
    std::function<void(int projectId, const std::vector<int>& queues)> queueMigration;
    // The name is one of the server's predictive scripts (any case).
    std::function<bool(const CString& script)> isPredictiveScript;
    // Checks run after a queue's predictive dialing was switched on.
    std::function<void(int queueId)> predictiveEnabled;
    // The workforce views may be offered (the workforce tools are there and
    // the program's mode allows them), and their items' checks and greying.
    std::function<bool()> workforceViewsAvailable;
    std::function<void(HMENU menu)> prepareWorkforceItems;
    // A message box; default: AfxMessageBox.
    std::function<int(const CString& text, UINT type)> messageBox;
};
CEntityCommandServices& EntityCommandServices();

// The rights object of the services, else of the data cache (null when
// none).
std::shared_ptr<const CSupervisorRights> CurrentSupervisorRights();
bool HasSupervisorRight(bool (CSupervisorRights::*right)() const);
bool HasSupervisorRightValue(int right);
bool HasServerLink();
int EntityMessageBox(const CString& text, UINT type);
// String 5899 with the error icon.
void ShowPermissionDenied();

// The entity menus and their resources (registered once).
void RegisterEntityMenus();
// The first pop-up of a menu resource, detached from it; null when the
// resource is unknown. The caller destroys it.
HMENU LoadEntityMenu(UINT resource);

// Greys a command (searching sub-menus) / removes it; ids not held are
// ignored.
void GreyMenuItem(HMENU menu, UINT command);
void RemoveMenuItem(HMENU menu, UINT command);

void EnableMenuItemsByRights(HMENU menu);
void AddAgentMenuItems(const CAgent& agent, HMENU menu, bool withWorkforce);
void AddQueueMenuItems(const CQueue* queue, HMENU menu, int listState);
void EnableProjectMenuItems(HMENU menu, int listState, int projectId);

// The run-time items' captions (string ids 6608...).
CString EntityCommandText(UINT command);

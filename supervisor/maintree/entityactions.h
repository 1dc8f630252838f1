#pragma once
// The actions behind the entity commands, shared by the main tree's context
// menu and the entity lists: each checks the right it needs (refused: the
// permission message and result 2), opens the window of the owning part of
// the program, and carries the result into the data cache.
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "sharedcore/framework/bindingentity.h"

class CQorProject;
class CQueue;

// Modal results of the wizards: run again.
inline constexpr int ENTITY_WIZARD_AGAIN = 10000;
// Kinds of the add-entity question.
enum ADD_ENTITY_KIND : int {
    ADD_ENTITY_NEW_QUEUE = 4,
    ADD_ENTITY_COPY_QUEUE = 5,
    ADD_ENTITY_NEW_GROUP = 8,
    ADD_ENTITY_COPY_GROUP = 9,
    ADD_ENTITY_RENAME_PROJECT = 10,
    ADD_ENTITY_NEW_PROJECT = 11,
};

int ShowQueueIdentities(int queueId, int agentId);
int RunRetakeClientsWizard(int queueId);
int RunImportClientsWizard(int queueId);
int RunRemoveClientsWizard(int queueId);
int ShowDepersonalizeClients();
int EditAgentProperties(int mode, int& agentId, bool& changed);
// The name of a new entity (the project is kept as given): 1 on OK.
int AskEntityName(CString& name, int& projectId, int kind, const CString& initial = CString());
int AskQueueName(CString& name, int& projectId, int kind);
int AddNewAgent(int& newAgentId);
void AskPredictiveScript(const CQueue& queue);
int ShowEntityBindings(const T_BindingEntity& entity, UINT command);
int EditGroupSettings(int groupId);
bool EditProjectName(const CQorProject& project, HWND parent);
void ShowQueueMigration(HWND parent, int projectId, int queueId);
// Switches the queue's predictive dialing (the queue must be known as a
// predictive one: its script is a predictive script or it is active now),
// else asks for the script. requireScript false skips that test and the
// checks after switching on (the tree's "Disable Predictive").
void TogglePredictive(int queueId, HWND parent, bool requireScript = true);

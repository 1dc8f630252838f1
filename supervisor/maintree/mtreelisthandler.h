#pragma once
// MTreeListHandler: carries out an entity command for a row of the main
// view's entity list, for the main tree's group nodes, or by id for other
// windows that show agents, queues or groups. Made on the stack for one
// command; it owns neither window.
#include "platform/wintypes.h"

class CMTreeCtrl;
class MListCtrl;

class MTreeListHandler
{
public:
    // Either window may be missing; commands that need it then do nothing.
    MTreeListHandler(CMTreeCtrl* tree, MListCtrl* list);
    virtual ~MTreeListHandler() = default;

    // One command for one row of the entity list.
    void HandleListCommand(UINT command, int row);
    // True when the command was taken.
    bool HandleAgentCommand(int agentId, UINT command);
    bool HandleQueueCommand(int queueId, UINT command);
    // 1 when the command was taken (the tree is then refilled), else 0.
    int HandleGroupCommand(int groupId, UINT command);

private:
    void PostRefreshViews() const;
    void RefillTreeOnGroup(int groupId) const;

    CMTreeCtrl* m_pTree;
    MListCtrl* m_pList;
};

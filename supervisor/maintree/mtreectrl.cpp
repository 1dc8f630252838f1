#include "supervisor/maintree/mtreectrl.h"

#include <algorithm>

#include "baselib/sysinfo/utils.h"
#include "platform/ui/gdi.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/bindings/dlgbindalreadybound.h"
#include "supervisor/maintree/maintreestrings.h"

namespace {

// Folders whose expansion is remembered by type (all of one type share).
bool IsFolderType(int type)
{
    switch (type) {
    case MTREE_AGENTS_FOLDER:
    case MTREE_QUEUES_FOLDER:
    case MTREE_STATUS_ROOT:
    case MTREE_GROUPS_ROOT:
    case MTREE_PROJECTS_ROOT:
    case MTREE_PROJECT_QUEUES:
    case MTREE_PROJECT_AGENTS:
        return true;
    default:
        return false;
    }
}

const wchar_t* const kPlaceholder = L"_FAKE";

// The pictures of the tree's 32 images: a colour and a shape per image
// (folders, queues, groups, projects, agents by state).

EntityImageLook LookOf(int image)
{
    switch (image) {
    case 0: return {RGB(230, 190, 60), 0};
    case 1: return {RGB(90, 140, 220), 0};
    case 7: return {RGB(40, 160, 70), 2};
    case 8: return {RGB(30, 150, 160), 3};
    case 9: return {RGB(150, 150, 150), 2};
    case 12: return {RGB(240, 130, 30), 2};
    case 29: return {RGB(160, 160, 160), 3};
    case 30: return {RGB(130, 80, 190), 2};
    case 31: return {RGB(170, 170, 170), 2};
    default: break;
    }
    if (image >= 13 && image <= 28) {
        static const COLORREF agents[] = {RGB(150, 150, 150), RGB(60, 170, 60),  RGB(220, 60, 50),  RGB(240, 170, 40),
                                          RGB(70, 120, 220),  RGB(160, 90, 200), RGB(40, 170, 170), RGB(120, 120, 60)};
        return {agents[(image - 13) % 8], 1};
    }
    return {RGB(200, 200, 200), 2};
}

}  // namespace

CMTreeCtrl::CMTreeCtrl()
{
    TakeStamps();
}

CMTreeCtrl::~CMTreeCtrl()
{
    m_nodes.clear();
}

BOOL CMTreeCtrl::CreateTree(CWnd* parent, const RECT& rect, UINT id)
{
    if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TVS_HASBUTTONS | TVS_HASLINES |
                    TVS_SHOWSELALWAYS,
                rect, parent, id))
        return FALSE;
    InitImageList();
    return TRUE;
}

BOOL CreateEntityImages(CImageList& images, const std::vector<EntityImageLook>& looks)
{
    constexpr int kWidth = 24, kHeight = 16;
    const int count = static_cast<int>(looks.size());
    const COLORREF mask = RGB(255, 0, 255);
    if (count == 0 || !images.Create(kWidth, kHeight, ILC_COLOR32 | ILC_MASK, 0, 1))
        return FALSE;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmap strip;
    strip.CreateCompatibleBitmap(&screen, kWidth * count, kHeight);
    CBitmap* old = screen.SelectObject(&strip);
    screen.FillSolidRect(0, 0, kWidth * count, kHeight, mask);
    for (int i = 0; i < count; ++i) {
        const EntityImageLook& look = looks[static_cast<size_t>(i)];
        const int x = i * kWidth + 4;
        CBrush brush(look.colour);
        CBrush* oldBrush = screen.SelectObject(&brush);
        switch (look.shape) {
        case 0:
            screen.FillSolidRect(x, 3, 7, 3, look.colour);
            screen.FillSolidRect(x, 5, 16, 9, look.colour);
            break;
        case 1:
            screen.Ellipse(x + 2, 1, x + 14, 15);
            break;
        case 3: {
            POINT diamond[] = {{x + 8, 1}, {x + 15, 8}, {x + 8, 15}, {x + 1, 8}};
            screen.Polygon(diamond, 4);
            break;
        }
        default:
            screen.FillSolidRect(x + 1, 2, 14, 12, look.colour);
            break;
        }
        screen.SelectObject(oldBrush);
    }
    screen.SelectObject(old);
    images.Add(&strip, mask);
    images.SetBkColor(::GetSysColor(COLOR_WINDOW));
    return TRUE;
}

BOOL CreateTreeImages(CImageList& images)
{
    std::vector<EntityImageLook> looks;
    for (int i = 0; i < 32; ++i)
        looks.push_back(LookOf(i));
    return CreateEntityImages(images, looks);
}

int AgentImage(const CAgent* agent)
{
    if (!agent)
        return 13;
    const int image = agent->GetIconID() - static_cast<int>(MTREE_FIRST_ICON);
    return image >= 13 && image <= 28 ? image : 13;
}

int QueueImage(const CQueue* queue)
{
    if (!queue || queue->IsDeleted())
        return 9;
    return queue->IsPredictiveActive() ? 12 : 7;
}

BOOL CMTreeCtrl::InitImageList()
{
    if (!CreateTreeImages(m_images))
        return FALSE;
    SetImageList(&m_images, TVSIL_NORMAL);
    if (m_timer == 0 && GetSafeHwnd())
        m_timer = SetTimer(MTREE_REFRESH_TIMER, MTREE_REFRESH_PERIOD_MS, nullptr);
    return TRUE;
}

// --- nodes

CMTreeCtrlItemDataPtr CMTreeCtrl::GetTreeItemData(HTREEITEM item) const
{
    if (!item)
        return {};
    auto it = m_nodes.find(item);
    return it == m_nodes.end() ? CMTreeCtrlItemDataPtr() : it->second;
}

int CMTreeCtrl::GetItemType(HTREEITEM item) const
{
    auto data = GetTreeItemData(item);
    return data ? data->m_nType : -1;
}

int CMTreeCtrl::GetItemID(HTREEITEM item) const
{
    auto data = GetTreeItemData(item);
    return data ? data->m_nID : -1;
}

HTREEITEM CMTreeCtrl::InsertTreeItem(const CString& text, const CMTreeCtrlItemDataPtr& data, HTREEITEM parent,
                                     HTREEITEM insertAfter)
{
    if (!data)
        return nullptr;
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = insertAfter;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<LPWSTR>(text.GetString());
    int image = I_IMAGECALLBACK;
    switch (data->m_nType) {
    case MTREE_AGENTS_FOLDER:
    case MTREE_PROJECT_AGENTS:
        image = 1;
        break;
    case MTREE_QUEUES_FOLDER:
    case MTREE_STATUS_ROOT:
    case MTREE_MONITOR_QUEUES_ROOT:
    case MTREE_PROJECT_QUEUES:
        image = 0;
        break;
    default:
        break;
    }
    ins.item.iImage = image;
    ins.item.iSelectedImage = image;
    HTREEITEM item = InsertItem(&ins);
    if (item)
        m_nodes[item] = data;
    CheckSelectTarget(item, data);
    return item;
}

HTREEITEM CMTreeCtrl::Insert(const CString& text, int type, int id, HTREEITEM parent, HTREEITEM after)
{
    return InsertTreeItem(text, CMTreeCtrlItemDataPtr(new CMTreeCtrlItemData(type, id)), parent, after);
}

void CMTreeCtrl::GetSelection(std::vector<CMTreeSelection>& selection) const
{
    selection.clear();
    const HTREEITEM firstRoot = GetRootItem();
    for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item)) {
        if (item == firstRoot)
            continue;
        CMTreeSelection s;
        if (auto data = GetTreeItemData(item)) {
            s.m_nType = data->m_nType;
            s.m_nID = data->m_nID;
        }
        if (auto parent = GetTreeItemData(GetParentItem(item))) {
            s.m_nParentType = parent->m_nType;
            s.m_nParentID = parent->m_nID;
        }
        selection.push_back(s);
    }
}

T_BindingEntity CMTreeCtrl::GetSelectedEntity() const
{
    const HTREEITEM item = GetFirstSelectedItem();
    if (!item)
        return T_BindingEntity();
    EN_BIND_ENTITY_TYPE type = BIND_ENTITY_NONE;
    switch (GetItemType(item)) {
    case MTREE_AGENT: type = BIND_ENTITY_AGENT; break;
    case MTREE_QUEUE: type = BIND_ENTITY_QUEUE; break;
    case MTREE_GROUP: type = BIND_ENTITY_GROUP; break;
    case MTREE_PROJECT: type = BIND_ENTITY_PROJECT; break;
    default: break;
    }
    return T_BindingEntity(GetItemID(item), type);
}

HTREEITEM CMTreeCtrl::FindChildByText(HTREEITEM parent, const CString& text) const
{
    for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child))
        if (GetItemText(child) == text)
            return child;
    return nullptr;
}

bool CMTreeCtrl::SelectItemByPath(HTREEITEM start, CString name1, CString name2, CString name3)
{
    for (int i = 0; i < 2 && name1.IsEmpty(); ++i) {
        name1 = name2;
        name2 = name3;
        name3.Empty();
    }
    Expand(start, TVE_EXPAND);
    HTREEITEM match = FindChildByText(start, name1);
    if (!match) {
        SelectItem(start);
        return false;
    }
    Expand(match, TVE_EXPAND);
    if (!name2.IsEmpty()) {
        HTREEITEM second = FindChildByText(match, name2);
        if (!second) {
            SelectItem(match);
            return false;
        }
        match = second;
    }
    if (name3.IsEmpty()) {
        SelectItem(match);
        return true;
    }
    HTREEITEM third = FindChildByText(match, name3);
    if (!third)
        return false;
    SelectItem(third);
    return true;
}

HTREEITEM CMTreeCtrl::FindNode(int type, int id, HTREEITEM start) const
{
    for (HTREEITEM item = start ? start : GetRootItem(); item; item = GetNextItem(item))
        if (GetItemType(item) == type && GetItemID(item) == id)
            return item;
    return nullptr;
}

void CMTreeCtrl::DeleteChildren(HTREEITEM item)
{
    while (HTREEITEM child = GetChildItem(item)) {
        // The child's own children leave the map with it.
        std::vector<HTREEITEM> gone;
        gone.push_back(child);
        for (size_t i = 0; i < gone.size(); ++i)
            for (HTREEITEM c = GetChildItem(gone[i]); c; c = GetNextSiblingItem(c))
                gone.push_back(c);
        DeleteItem(child);
        for (HTREEITEM g : gone)
            m_nodes.erase(g);
    }
}

void CMTreeCtrl::DeleteAllNodes()
{
    DeleteAllItems();
    m_nodes.clear();
}

// --- agents, queues, projects as the layouts read them

bool CMTreeCtrl::AgentPasses(const CAgent& agent, bool checkSupervisor) const
{
    if (m_env.agentVisible && !m_env.agentVisible(agent))
        return false;
    if (checkSupervisor && m_env.userIsSupervisor && !m_env.userIsSupervisor())
        return false;
    return !agent.IsDeleted() || ShowDeleted();
}

bool CMTreeCtrl::QueueHasBindings(int queueId) const
{
    // Asked for every queue on each fill: looked up, never collected.
    const CQueueBindingsContainer& bindings = *CBindingsManager::GetInstance().GetBindingsContainer();
    for (const auto* byQueue : {&bindings.OwnerAgents(), &bindings.OwnerGroups()}) {
        auto it = byQueue->find(queueId);
        if (it != byQueue->end() && !it->second.empty())
            return true;
    }
    return false;
}

std::vector<CAgentPtr> CMTreeCtrl::ProjectAgents(int projectId) const
{
    std::vector<CAgentPtr> agents;
    if (projectId == -1)
        return agents;
    CDataManager& cache = CDataManager::GetInstance();
    const T_BindingEntity project(projectId, BIND_ENTITY_PROJECT);
    auto runtime = qorBindings::GenRTBindings_ForEntity(*cache.m_arrProjects.GetBindings(), cache.m_groups, project, false);
    auto it = runtime->OwnerAgents().find(projectId);
    if (it == runtime->OwnerAgents().end())
        return agents;
    for (const auto& [agentId, binding] : it->second)
        if (CAgentPtr agent = cache.GetAgents().GetItemByID(agentId))
            agents.push_back(agent);
    return agents;
}

// --- layouts

void CMTreeCtrl::FillStatusTree()
{
    const HTREEITEM root = Insert(MainTreeText(MTREE_TEXT_STATUS), MTREE_STATUS_ROOT, -1, TVI_ROOT);
    const HTREEITEM agents = Insert(MainTreeText(MTREE_TEXT_AGENTS), MTREE_AGENTS_FOLDER, -1, root);
    CDataManager::GetInstance().GetAgents().ForEach([&](const CAgentPtr& agent) {
        if (agent && AgentPasses(*agent, true))
            Insert(agent->GetDisplayName(m_env.displayType), MTREE_AGENT, agent->GetID(), agents);
    });
    const HTREEITEM queues = Insert(MainTreeText(MTREE_TEXT_QUEUES), MTREE_QUEUES_FOLDER, -1, root);
    FillQueues(queues);
    Expand(queues, TVE_EXPAND);
}

void CMTreeCtrl::FillQueuingTree()
{
    const HTREEITEM root = Insert(MainTreeText(MTREE_TEXT_QUEUING), MTREE_STATUS_ROOT, -1, TVI_ROOT);
    const HTREEITEM agents = Insert(MainTreeText(MTREE_TEXT_AGENTS), MTREE_AGENTS_FOLDER, -1, root);
    CDataManager::GetInstance().GetAgents().ForEach([&](const CAgentPtr& agent) {
        if (agent && AgentPasses(*agent, true))
            Insert(agent->GetDisplayName(m_env.displayType), MTREE_AGENT, agent->GetID(), agents);
    });
    const HTREEITEM queues = Insert(MainTreeText(MTREE_TEXT_QUEUES), MTREE_QUEUES_FOLDER, -1, root);
    FillQueues(queues);
    Expand(queues, TVE_EXPAND);
}

void CMTreeCtrl::FillQueues(HTREEITEM parent)
{
    CDataManager::GetInstance().m_arrQueues.ForEach([&](const CQueuePtr& queue) {
        if (!queue || (queue->IsDeleted() && !ShowDeleted()))
            return;
        const HTREEITEM item = Insert(queue->GetName(), MTREE_QUEUE, queue->GetID(), parent);
        if (item && QueueHasBindings(queue->GetID()))
            Insert(kPlaceholder, MTREE_QUEUE_AGENT, -1, item, TVI_LAST);
    });
}

void CMTreeCtrl::FillAgentsView(const CAgentArray& agents)
{
    const HTREEITEM root = Insert(MainTreeText(MTREE_TEXT_AGENTS), MTREE_AGENTS_FOLDER, -1, TVI_ROOT);
    agents.ForEach([&](const CAgentPtr& agent) {
        if (agent && AgentPasses(*agent, false))
            Insert(agent->GetDisplayName(m_env.displayType), MTREE_AGENT, agent->GetID(), root);
    });
}

void CMTreeCtrl::FillQueuesView()
{
    const HTREEITEM root = Insert(MainTreeText(MTREE_TEXT_QUEUES), MTREE_QUEUES_FOLDER, -1, TVI_ROOT);
    if (!root)
        return;
    CDataManager::GetInstance().m_arrQueues.ForEach([&](const CQueuePtr& queue) {
        if (queue && (!queue->IsDeleted() || ShowDeleted()))
            Insert(queue->GetName(), MTREE_QUEUE, queue->GetID(), root);
    });
}

void CMTreeCtrl::FillGroupsView(const std::vector<CAgentsGroup>& groups)
{
    const HTREEITEM root = Insert(MainTreeText(MTREE_TEXT_GROUPS), MTREE_GROUPS_ROOT, -1, TVI_ROOT);
    CString allAgents;
    bool haveAll = false;
    for (const CAgentsGroup& group : groups) {
        if (!group.IsActive() && !ShowDeleted())
            continue;
        if (group.GetGroupName().IsEmpty())
            continue;
        if (group.GetGroupID() == -1) {
            allAgents = group.GetGroupName();
            haveAll = true;
            continue;
        }
        Insert(group.GetGroupName(), MTREE_GROUP, group.GetGroupID(), root);
    }
    if (haveAll)
        Insert(allAgents, MTREE_GROUP, -1, root, TVI_FIRST);
}

void CMTreeCtrl::FillProjectsView(const CProjectsArray& projects, int allProjects)
{
    const HTREEITEM root = Insert(MainTreeText(MTREE_TEXT_PROJECTS), MTREE_PROJECTS_ROOT, -1, TVI_ROOT);
    CDataManager& cache = CDataManager::GetInstance();
    projects.for_each([&](int id, const CQorProject& project) {
        if (!allProjects && !cache.m_arrSelectedProjects.exists(id))
            return;
        const HTREEITEM node = Insert(CString(project.GetName().c_str()), MTREE_PROJECT, id, root);
        if (!node)
            return;
        const HTREEITEM agents = Insert(MainTreeText(MTREE_TEXT_AGENTS), MTREE_PROJECT_AGENTS, id, node);
        if (agents && !ProjectAgents(id).empty())
            Insert(kPlaceholder, MTREE_AGENT, -1, agents, TVI_LAST);
        const HTREEITEM queues = Insert(MainTreeText(MTREE_TEXT_QUEUES), MTREE_PROJECT_QUEUES, id, node);
        cache.m_arrQueues.ForEach([&](const CQueuePtr& queue) {
            if (!queue || queue->GetProjectID() != id || (queue->IsDeleted() && !ShowDeleted()))
                return;
            const HTREEITEM item = Insert(queue->GetName(), MTREE_QUEUE, queue->GetID(), queues);
            if (item && QueueHasBindings(queue->GetID()))
                Insert(kPlaceholder, MTREE_QUEUE_AGENT, -1, item, TVI_LAST);
        });
    });
}

void CMTreeCtrl::SetLayout(MTREE_LAYOUT layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    ResetViewState();
    FillTree();
}

void CMTreeCtrl::FillTree()
{
    if (m_savedLayout != -1 && m_savedLayout != m_layout)
        ResetViewState();
    DeleteAllNodes();
    ++m_fills;
    TakeStamps();
    CDataManager& cache = CDataManager::GetInstance();
    EnableMultiSelect(m_layout == MTREE_LAYOUT_MONITOR_QUEUES);
    EnableDragDrop(m_layout == MTREE_LAYOUT_QUEUING);
    switch (m_layout) {
    case MTREE_LAYOUT_STATUS: FillStatusTree(); break;
    case MTREE_LAYOUT_QUEUING: FillQueuingTree(); break;
    case MTREE_LAYOUT_AGENTS: FillAgentsView(cache.m_arrInSelectedProjects); break;
    case MTREE_LAYOUT_ADMIN_AGENTS: FillAgentsView(cache.GetAgents()); break;
    case MTREE_LAYOUT_QUEUES: FillQueuesView(); break;
    case MTREE_LAYOUT_GROUPS:
    case MTREE_LAYOUT_ADMIN_GROUPS: {
        std::vector<CAgentsGroup> groups;
        const bool global = m_layout == MTREE_LAYOUT_ADMIN_GROUPS;
        cache.m_groups.for_each([&](int, const CAgentsGroup& g) {
            if (!global || (g.GetProjectID() == -1 && (g.IsActive() || ShowDeleted())))
                groups.push_back(g);
        });
        FillGroupsView(groups);
        break;
    }
    case MTREE_LAYOUT_PROJECTS: FillProjectsView(cache.m_arrProjects, 0); break;
    case MTREE_LAYOUT_ADMIN_PROJECTS: FillProjectsView(cache.m_arrProjects, 1); break;
    case MTREE_LAYOUT_MONITOR_QUEUES: {
        const HTREEITEM root = Insert(MainTreeText(MTREE_TEXT_QUEUES), MTREE_MONITOR_QUEUES_ROOT, -1, TVI_ROOT);
        FillQueues(root);
        break;
    }
    case MTREE_LAYOUT_EMPTY: break;
    }
    if (m_layout >= MTREE_LAYOUT_STATUS && m_layout <= MTREE_LAYOUT_PROJECTS)
        RestoreViewState();
    if (HTREEITEM root = GetRootItem()) {
        Expand(root, TVE_EXPAND);
        if (!GetSelectedItem())
            SelectItem(root);
    }
}

void CMTreeCtrl::RefillTree(int selType, int selId, int parentType, int parentId)
{
    if (!GetSafeHwnd())
        return;
    SetRedraw(FALSE);
    ResetViewState();
    for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root))
        SaveExpandedState(root);
    const HTREEITEM selected = GetFirstSelectedItem();
    SaveExpandedState(selected);
    if (selType == -1) {
        if (auto data = GetTreeItemData(selected)) {
            m_savedSelType = data->m_nType;
            m_savedSelId = data->m_nID;
        }
    } else {
        m_savedSelType = selType;
        m_savedSelId = selId;
    }
    if (parentType != -1) {
        m_savedParentType = parentType;
        m_savedParentId = parentId;
    } else if (selType == -1) {
        if (auto data = GetTreeItemData(selected ? GetParentItem(selected) : nullptr)) {
            m_savedParentType = data->m_nType;
            m_savedParentId = data->m_nID;
        }
    }
    m_savedLayout = m_layout;
    m_savedScroll = selType == -1 && parentType == -1 ? GetScrollPos(SB_VERT) : -1;
    FillTree();
    RestoreViewState();
    SetRedraw(TRUE);
    Invalidate();
}

// --- view state

void CMTreeCtrl::ResetViewState()
{
    m_expAgents.clear();
    m_expQueues.clear();
    m_expFolders.clear();
    m_expGroups.clear();
    m_expProjects.clear();
    m_savedSelType = m_savedSelId = m_savedParentType = m_savedParentId = -1;
    m_savedLayout = m_savedScroll = -1;
}

void CMTreeCtrl::SaveExpandedState(HTREEITEM item)
{
    if (!item || !(GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED))
        return;
    auto data = GetTreeItemData(item);
    if (!data)
        return;
    const int type = data->m_nType;
    const DWORD id = static_cast<DWORD>(data->m_nID);
    bool visitChildren = true;
    switch (type) {
    case MTREE_AGENT: m_expAgents[id] = 1; break;
    case MTREE_QUEUE: m_expQueues[id] = 1; visitChildren = false; break;
    case MTREE_GROUP: m_expGroups[id] = 1; visitChildren = false; break;
    case MTREE_PROJECT: m_expProjects[id] = 1; visitChildren = false; break;
    case MTREE_QUEUE_AGENT: visitChildren = false; break;
    default:
        if (IsFolderType(type))
            m_expFolders[static_cast<DWORD>(type)] = 1;
        break;
    }
    if (!visitChildren)
        return;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        SaveExpandedState(child);
}

int CMTreeCtrl::RestoreViewState()
{
    const bool nothing = m_expAgents.empty() && m_expQueues.empty() && m_expFolders.empty() && m_expGroups.empty() &&
                         m_expProjects.empty();
    if (nothing && m_savedScroll == -1 && (m_savedSelType == -1 || m_savedParentType == -1))
        return 0;
    m_target = nullptr;
    // Expanding a node inserts its children into the node map: walk a copy.
    std::vector<std::pair<HTREEITEM, CMTreeCtrlItemDataPtr>> nodes(m_nodes.begin(), m_nodes.end());
    for (const auto& [item, data] : nodes) {
        if (!m_nodes.count(item))
            continue;  // a child replaced by its parent's expansion
        const DWORD id = static_cast<DWORD>(data->m_nID);
        int expanded = 0;
        if (IsFolderType(data->m_nType)) {
            auto it = m_expFolders.find(static_cast<DWORD>(data->m_nType));
            expanded = it == m_expFolders.end() ? 0 : it->second;
        } else {
            const std::unordered_map<DWORD, int>* map = nullptr;
            switch (data->m_nType) {
            case MTREE_AGENT: map = &m_expAgents; break;
            case MTREE_QUEUE: map = &m_expQueues; break;
            case MTREE_GROUP: map = &m_expGroups; break;
            case MTREE_PROJECT: map = &m_expProjects; break;
            default: break;
            }
            if (map) {
                auto it = map->find(id);
                expanded = it == map->end() ? 0 : it->second;
            }
        }
        if (expanded)
            Expand(item, TVE_EXPAND);
        CheckSelectTarget(item, data);
    }
    if (m_target)
        SelectItem(m_target);
    if (m_savedScroll < 0) {
        if (m_target)
            EnsureVisible(m_target);
    } else {
        SetScrollPos(SB_VERT, m_savedScroll, TRUE);
        // The view follows the bar's position.
        if (HTREEITEM first = GetRootItem()) {
            HTREEITEM top = first;
            for (int i = 0; i < m_savedScroll && top; ++i)
                top = GetNextVisibleItem(top);
            if (top)
                SelectSetFirstVisible(top);
        }
    }
    m_target = nullptr;
    ResetViewState();
    return 1;
}

void CMTreeCtrl::CheckSelectTarget(HTREEITEM item, const CMTreeCtrlItemDataPtr& data)
{
    if (!data)
        return;
    if (m_savedParentType != -1 && !m_target && data->m_nType == m_savedParentType && data->m_nID == m_savedParentId)
        m_target = item;
    if (m_savedSelType != -1 && data->m_nType == m_savedSelType && data->m_nID == m_savedSelId) {
        if (m_savedParentType == -1) {
            m_target = item;
            return;
        }
        HTREEITEM parent = item ? GetParentItem(item) : nullptr;
        auto parentData = GetTreeItemData(parent);
        if (parentData && parentData->m_nType == m_savedParentType && parentData->m_nID == m_savedParentId)
            m_target = item;
    }
}

// --- expansion and images

void CMTreeCtrl::ExpandNode(HTREEITEM item)
{
    const int type = GetItemType(item);
    if (type != MTREE_QUEUE && type != MTREE_PROJECT_AGENTS)
        return;
    const HTREEITEM parent = GetParentItem(item);
    if (GetItemType(parent) != MTREE_MONITOR_QUEUES_ROOT) {
        const HTREEITEM grand = parent ? GetParentItem(parent) : nullptr;
        const int grandType = GetItemType(grand);
        if (!grand || (grandType != MTREE_STATUS_ROOT && grandType != MTREE_PROJECTS_ROOT && grandType != MTREE_PROJECT))
            return;
    }
    DeleteChildren(item);
    if (type == MTREE_PROJECT_AGENTS)
        FillProjectAgents(item, GetItemID(item));
    else
        FillQueueAgents(item, GetItemID(item));
}

void CMTreeCtrl::FillProjectAgents(HTREEITEM item, int projectId)
{
    for (const CAgentPtr& agent : ProjectAgents(projectId))
        if (AgentPasses(*agent, true))
            Insert(agent->GetDisplayName(m_env.displayType), MTREE_AGENT, agent->GetID(), item);
}

void CMTreeCtrl::FillQueueAgents(HTREEITEM item, int queueId)
{
    CDataManager& cache = CDataManager::GetInstance();
    const T_BindingEntity queue(queueId, BIND_ENTITY_QUEUE);
    auto runtime = qorBindings::GenRTBindings_ForEntity(*CBindingsManager::GetInstance().GetBindingsContainer(),
                                                        cache.m_groups, queue, false);
    qorBindings::BindingArray<CQueueBindingsContainer> bindings;
    qorBindings::GetBindings(*runtime, queue, bindings);
    for (const auto& b : bindings) {
        const int agentId = b->GetAgID();
        if (agentId == -1)
            continue;
        CAgentPtr agent = cache.GetAgents().GetItemByID(agentId);
        if (agent && AgentPasses(*agent, true))
            Insert(agent->GetDisplayName(m_env.displayType), MTREE_QUEUE_AGENT, agentId, item);
    }
}

int CMTreeCtrl::GetItemImage(const CMTreeCtrlItemDataPtr& data) const
{
    if (!data)
        return 0;
    CDataManager& cache = CDataManager::GetInstance();
    switch (data->m_nType) {
    case MTREE_AGENT:
    case MTREE_QUEUE_AGENT: return AgentImage(cache.GetAgents().GetItemByID(data->m_nID).get());
    case MTREE_QUEUE: return QueueImage(cache.m_arrQueues.GetItemByID(data->m_nID).get());
    case MTREE_GROUP: {
        auto group = cache.m_groups.find_copy(data->m_nID);
        return group && group->IsActive() && cache.m_groups.ExistGroup(data->m_nID, true) ? 8 : 29;
    }
    case MTREE_PROJECT: {
        auto project = cache.m_arrProjects.find_copy(data->m_nID);
        return project && project->GetState() == CQorProject::STATE_DELETED ? 31 : 30;
    }
    default:
        return 0;
    }
}

// --- refresh

void CMTreeCtrl::TakeStamps()
{
    CDataManager& cache = CDataManager::GetInstance();
    for (int kind = 0; kind < 4; ++kind)
        m_stamps[kind] = cache.GetChangeStamp(kind);
    m_bindingsStamp = CBindingsManager::GetInstance().GetChangeCounter();
}

void CMTreeCtrl::OnDataRefresh()
{
    HWND target = m_env.refreshTarget ? m_env.refreshTarget : GetSafeHwnd();
    if (!target)
        return;
    if (target == GetSafeHwnd()) {
        // Refills asked before the posted one runs are the same refill.
        if (m_refreshPosted)
            return;
        m_refreshPosted = true;
    }
    ::PostMessage(target, WM_REFRESH_ENTITY_VIEWS, 0, 0);
}

void CMTreeCtrl::OnRefreshTimer()
{
    CDataManager& cache = CDataManager::GetInstance();
    auto changed = [&](int kind) { return cache.GetChangeStamp(kind) != m_stamps[kind]; };
    const bool bindings = CBindingsManager::GetInstance().GetChangeCounter() != m_bindingsStamp;
    bool refill = false;
    switch (m_layout) {
    case MTREE_LAYOUT_QUEUING: refill = changed(DATA_STAMP_AGENTS) || changed(DATA_STAMP_QUEUES) || bindings; break;
    case MTREE_LAYOUT_AGENTS: refill = changed(DATA_STAMP_AGENTS); break;
    case MTREE_LAYOUT_QUEUES: refill = changed(DATA_STAMP_QUEUES); break;
    case MTREE_LAYOUT_GROUPS: refill = changed(DATA_STAMP_GROUPS); break;
    case MTREE_LAYOUT_PROJECTS:
        refill = changed(DATA_STAMP_AGENTS) || changed(DATA_STAMP_QUEUES) || changed(DATA_STAMP_PROJECTS) || bindings;
        break;
    case MTREE_LAYOUT_STATUS:
        // Agent states change the pictures: rebuilt on each tick, but only
        // when something it shows changed.
        refill = changed(DATA_STAMP_AGENTS) || changed(DATA_STAMP_QUEUES) || bindings;
        break;
    default: break;
    }
    if (refill)
        OnDataRefresh();
}

LRESULT CMTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_REFRESH_ENTITY_VIEWS:
        m_refreshPosted = false;
        RefillTree();
        return 0;
    case WM_TIMER:
        if (wParam == MTREE_REFRESH_TIMER && wParam == m_timer) {
            OnRefreshTimer();
            return 0;
        }
        break;
    case WM_RBUTTONDOWN:
        m_rightClickPoint = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_CONTEXTMENU:
        // A mouse click reaches the menu through NM_RCLICK (which posts this
        // message once the node is selected); the menu key comes directly.
        if (lParam == -1 || m_contextMenuPosted) {
            m_contextMenuPosted = false;
            OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                          CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        }
        return 0;
    case WM_DESTROY:
        DeleteAllNodes();
        break;
    default:
        break;
    }
    return CTreeCtrlMultiSelect::WindowProc(message, wParam, lParam);
}

BOOL CMTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && hdr && hdr->hwndFrom == GetSafeHwnd()) {
        if (hdr->code == TVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTVDISPINFOW*>(lParam);
            if (info->item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
                const int image = GetItemImage(GetTreeItemData(info->item.hItem));
                info->item.iImage = image;
                info->item.iSelectedImage = image;
            }
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
        if (hdr->code == NM_RCLICK) {
            CPoint at = m_rightClickPoint;
            ClientToScreen(&at);
            m_contextMenuPosted = true;
            PostMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetSafeHwnd()), MAKELPARAM(at.x, at.y));
            if (pResult)
                *pResult = 1;
            return TRUE;
        }
        if (hdr->code == TVN_SELCHANGEDW && m_env.selectionChanged) {
            const BOOL handled = CTreeCtrlMultiSelect::OnChildNotify(message, wParam, lParam, pResult);
            m_env.selectionChanged();
            return handled;
        }
        if (hdr->code == TVN_ITEMEXPANDINGW) {
            CTreeCtrlMultiSelect::OnChildNotify(message, wParam, lParam, pResult);
            const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(lParam);
            if ((nm->action & TVE_EXPAND) && !(nm->action & TVE_COLLAPSE))
                ExpandNode(nm->itemNew.hItem);
            if (pResult)
                *pResult = 0;
            // The parent is told as well.
            return FALSE;
        }
    }
    return CTreeCtrlMultiSelect::OnChildNotify(message, wParam, lParam, pResult);
}

// --- binding by dragging

bool CMTreeCtrl::IsAgentDirectlyBound(const CQueueBindingsContainer* container, int agentId, int queueId)
{
    if (!container)
        return false;
    auto binding = container->GetBinding(queueId, agentId);
    return binding && binding->IsDirectBinding();
}

int CMTreeCtrl::DragDropCanStartDrag(CArray<HTREEITEM>& items)
{
    if (!IsDragDropEnabled() || items.GetSize() != 1)
        return 0;
    const int type = GetItemType(items[0]);
    return type == MTREE_AGENT || type == MTREE_QUEUE_AGENT ? 1 : 0;
}

int CMTreeCtrl::DragDropCanDrop(CArray<HTREEITEM>& items, HTREEITEM target, int, int)
{
    if (!IsDragDropEnabled() || items.GetSize() != 1 || !target)
        return 0;
    const int dragged = GetItemType(items[0]);
    const int onto = GetItemType(target);
    if (dragged == MTREE_AGENT)
        return onto == MTREE_QUEUE || onto == MTREE_QUEUE_AGENT ? 1 : 0;
    if (dragged != MTREE_QUEUE_AGENT)
        return 0;
    if (onto != MTREE_AGENTS_FOLDER && onto != MTREE_AGENT && onto != MTREE_QUEUE && onto != MTREE_QUEUE_AGENT)
        return 0;
    auto container = CBindingsManager::GetInstance().GetBindingsContainer();
    return IsAgentDirectlyBound(container.get(), GetItemID(items[0]), GetItemID(GetParentItem(items[0]))) ? 1 : 0;
}

void CMTreeCtrl::DragDropOnDrop(CArray<HTREEITEM>& items, HTREEITEM target, int, int control)
{
    if (items.GetSize() == 1 && target && DoDragDropAction(items[0], target, 0, control)) {
        RefillTree();
        return;
    }
    if (m_env.beep)
        m_env.beep();
    else
        ::MessageBeep(MB_ICONEXCLAMATION);
}

int CMTreeCtrl::RunTimeQueueCount(int agentId, std::vector<int>& queues) const
{
    auto runtime = qorBindings::GenRTBindings_ForEntity(*CBindingsManager::GetInstance().GetBindingsContainer(),
                                                        CDataManager::GetInstance().m_groups,
                                                        T_BindingEntity(agentId, BIND_ENTITY_AGENT), false);
    qorBindings::BindingArray<CQueueBindingsContainer> bindings;
    qorBindings::GetBindings(*runtime, T_BindingEntity(agentId, BIND_ENTITY_AGENT), bindings);
    for (const auto& b : bindings)
        queues.push_back(b->GetQID());
    return static_cast<int>(queues.size());
}

bool CMTreeCtrl::AgAlreadyBindedOnDiffQueue(int agentId, int queueId) const
{
    std::vector<int> queues;
    const int n = RunTimeQueueCount(agentId, queues);
    if (n >= 2)
        return true;
    return n == 1 && queues[0] != queueId;
}

bool CMTreeCtrl::AgAlreadyBindedOnDiffQueue(int agentId, int queueId1, int queueId2) const
{
    std::vector<int> queues;
    const int n = RunTimeQueueCount(agentId, queues);
    if (n >= 3)
        return true;
    if (n == 2)
        return !std::all_of(queues.begin(), queues.end(), [&](int q) { return q == queueId1 || q == queueId2; });
    return false;
}

bool CMTreeCtrl::Ask(int agentId, bool alreadyBound) const
{
    if (!alreadyBound)
        return true;
    if (m_env.askAlreadyBound)
        return m_env.askAlreadyBound(agentId);
    if (!CDlgBindAlreadyBoundAgs::ShowQuestion())
        return true;
    CDlgBindAlreadyBoundAgs question(1);
    return question.DoModal() == CDlgBindAlreadyBoundAgs::MULTIPLE_QUEUES;
}

int CMTreeCtrl::RefuseDeletedQueue() const
{
    AfxMessageBox(CUtils::LoadStringFromResource(5163, L"You can't drag an agent to a logically deleted queue!"), MB_OK);
    return 1;
}

int CMTreeCtrl::BindDropped(int agentId, int queueId, HTREEITEM target, const CQueueBindingsProps& props)
{
    CQueueBindingPtr binding(new CQueueBinding(T_BindingEntity(agentId, BIND_ENTITY_AGENT),
                                               T_BindingEntity(queueId, BIND_ENTITY_QUEUE), props));
    if (CBindingsManager::GetInstance().AddBinding(binding)) {
        Expand(target, TVE_EXPAND);
        RefillTree(MTREE_QUEUE_AGENT, agentId, MTREE_QUEUE, queueId);
    }
    return 1;
}

int CMTreeCtrl::DoDragDropAction(HTREEITEM dragged, HTREEITEM target, int, int copy)
{
    const HTREEITEM draggedParent = GetParentItem(dragged);
    const HTREEITEM targetParent = GetParentItem(target);
    if (!draggedParent || !targetParent)
        return 0;
    const int agentId = GetItemID(dragged);
    const int targetId = GetItemID(target);
    const int source = GetItemType(dragged);
    const int onto = GetItemType(target);
    CBindingsManager& manager = CBindingsManager::GetInstance();
    if (!m_env.canManageAgentBindings || !m_env.canManageAgentBindings()) {
        AfxMessageBox(CUtils::LoadStringFromResource(5899, L"You do not have permission to use this functionality!"),
                      MB_ICONERROR);
        return 0;
    }
    CDataManager& cache = CDataManager::GetInstance();
    if (source == MTREE_AGENT) {
        int queueId = -1;
        if (onto == MTREE_QUEUE)
            queueId = targetId;
        else if (onto == MTREE_QUEUE_AGENT)
            queueId = GetItemID(targetParent);
        else
            return 0;
        CQueuePtr queue = cache.m_arrQueues.GetItemByID(queueId);
        CAgentPtr agent = cache.GetAgents().GetItemByID(agentId);
        if (!queue || !agent)
            return 0;
        if (queue->IsDeleted())
            return RefuseDeletedQueue();
        if (!Ask(agentId, AgAlreadyBindedOnDiffQueue(agentId, queueId)))
            return 1;
        if (IsAgentDirectlyBound(manager.GetBindingsContainer().get(), agentId, queueId))
            return 1;
        return BindDropped(agentId, queueId, target, CQueueBindingsProps(agent->GetSkill(), 0, true));
    }
    if (source != MTREE_QUEUE_AGENT)
        return 0;
    const int sourceQueue = GetItemID(draggedParent);
    if (onto == MTREE_AGENTS_FOLDER || onto == MTREE_AGENT) {
        if (copy)
            return 1;
        CQueueBindingPtr binding = manager.GetBinding(agentId, sourceQueue);
        if (binding && binding->IsDirectBinding()) {
            HTREEITEM next = GetNextSiblingItem(dragged);
            if (!next)
                next = GetPrevSiblingItem(dragged);
            if (manager.RemoveBinding(binding)) {
                if (auto data = GetTreeItemData(next))
                    RefillTree(data->m_nType, data->m_nID, MTREE_QUEUE, sourceQueue);
                else
                    RefillTree();
            }
        }
        return 1;
    }
    if (onto != MTREE_QUEUE && onto != MTREE_QUEUE_AGENT)
        return 0;
    const int targetQueue = onto == MTREE_QUEUE ? targetId : GetItemID(targetParent);
    CQueuePtr queue = cache.m_arrQueues.GetItemByID(targetQueue);
    if (!queue)
        return 0;
    if (queue->IsDeleted())
        return RefuseDeletedQueue();
    if (!copy) {
        if (sourceQueue == targetQueue)
            return 0;
        if (!Ask(agentId, AgAlreadyBindedOnDiffQueue(agentId, sourceQueue, targetQueue)))
            return 1;
        CQueueBindingPtr from = manager.GetBinding(agentId, sourceQueue);
        CQueueBindingPtr to = manager.GetBinding(agentId, targetQueue);
        if (from && from->IsDirectBinding() && (!to || !to->IsDirectBinding()) && manager.MoveBinding(from, targetQueue)) {
            Expand(target, TVE_EXPAND);
            RefillTree(MTREE_QUEUE_AGENT, agentId, MTREE_QUEUE, targetQueue);
        }
        return 1;
    }
    if (!cache.GetAgents().GetItemByID(agentId) || sourceQueue == targetQueue)
        return 0;
    if (!Ask(agentId, AgAlreadyBindedOnDiffQueue(agentId, sourceQueue)))
        return 1;
    CQueueBindingPtr from = manager.GetBinding(agentId, sourceQueue);
    if (!from || !from->IsDirectBinding())
        return 1;
    CQueueBindingPtr to = manager.GetBinding(agentId, targetQueue);
    if (to && to->IsDirectBinding())
        return 1;
    return BindDropped(agentId, targetQueue, target, from->getProps());
}

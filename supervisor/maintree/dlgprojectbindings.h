#pragma once
// The project binding editors (the projects of an agent or a group, or the
// agents and global groups of a project) and the group membership editors.
// They start from the data cache's bindings, send only what differs from
// what was loaded, and count a change as saved only once the server took it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <set>
#include <vector>

#include "supervisor/bindings/bindingoperations.h"
#include "supervisor/bindings/bindingscontainer.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/savers.h"
#include "supervisor/maintree/dlgagbindings.h"

// The resource of a project's, a pause type's or a group's bindings.
CString OwnerBindingsPath(const T_BindingEntity& owner);

// An editor over a container of entity bindings: the edited set and the set
// as loaded (or last saved); the edits of any open editor of its kind, and
// after a save both sets, take the same operations.
template <class Container>
class CDlgEntityBindingsT : public CDlgBindingsBase
{
public:
    using Operations = CBindingsOperationsBase<Container>;
    using CDlgBindingsBase::CDlgBindingsBase;

    // The edits of any open editor (fromSave: already on the server, so
    // the loaded set takes them too); true when one concerned this editor.
    bool ApplyOperations(const Operations& operations, bool fromSave)
    {
        bool applied = false;
        auto apply = [&](const auto& list, int opcode) {
            for (const auto& binding : list) {
                if (binding.getEntity(m_Entity.GetEntityBindType()) != m_Entity)
                    continue;
                qorBindings::ApplyOperation(*m_pDataCFG, opcode, binding);
                if (fromSave)
                    qorBindings::ApplyOperation(*m_pDataLoaded, opcode, binding);
                applied = true;
            }
        };
        apply(operations.m_arrInserted, BIND_OPCODE_ADD);
        apply(operations.m_arrDeleted, BIND_OPCODE_REMOVE);
        if (!applied)
            return false;
        Operations pending;
        pending.Diff(*m_pDataCFG, *m_pDataLoaded, m_Entity);
        SetModified(!pending.IsEmpty());
        return true;
    }
    const std::vector<typename Container::BindingPtr>& GetBindingsShown() const { return m_arrBindingsShown; }
    // Reloads from the data cache when it changed and nothing is unsaved
    // here; a timer of the window calls it every second.
    void CheckDataChanged() { ReloadFromDataCache(); }

    // New bindings (default properties) to the selected entities not bound
    // yet, handed to every open editor of the kind.
    void AddSelectedElements() override
    {
        if (!CheckCanEdit())
            return;
        using Binding = typename Operations::Binding;
        using Props = std::decay_t<decltype(std::declval<Binding>().getProps())>;
        Operations operations;
        for (const auto& [owner, member] : SelectedToBind(static_cast<EN_BIND_ENTITY_TYPE>(Container::kOwner)))
            if (!qorBindings::GetBinding(*m_pDataCFG, owner, member))
                operations.AddInserted(Binding(owner, member, Props()));
        Relay(operations, false);
    }
    // The selected rows' bindings; a row the entity has through one of its
    // groups is the group's and stays.
    void RemoveSelectedBindings() override
    {
        if (!CheckCanEdit())
            return;
        Relay(SelectedOwnBindings(), false);
    }
    // Sent first; the edits count as saved only once the server took them.
    bool SaveBindings() override
    {
        if (!m_bModified)
            return true;
        const Operations operations = PendingOperations();
        return operations.IsEmpty() || SaveToServer(operations);
    }

protected:
    // The data cache's bindings of the kind, and the stamp that changes
    // with them.
    virtual void LoadFromCache(Container& into) const = 0;
    virtual std::uint32_t GetCacheStamp() const = 0;
    // Both sets again from the data cache when its bindings of the kind
    // changed and this editor holds nothing unsaved (another supervisor's
    // save, read back after the server's notice).
    void ReloadFromDataCache(bool always = false)
    {
        const std::uint32_t stamp = GetCacheStamp();
        if (m_bModified || (!always && stamp == m_nCacheStamp))
            return;
        m_nCacheStamp = stamp;
        m_pDataCFG = new Container();
        m_pDataLoaded = new Container();
        LoadFromCache(*m_pDataCFG);
        LoadFromCache(*m_pDataLoaded);
        if (GetSafeHwnd())
            FillBindings();
    }
    // Loads and then follows the data cache while the window is open.
    void StartFollowingCache()
    {
        ReloadFromDataCache(true);
        SetTimer(kCacheCheckTimer, 1000, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == kCacheCheckTimer) {
            ReloadFromDataCache();
            return 0;
        }
        return CDlgBindingsBase::WindowProc(message, wParam, lParam);
    }

    Operations SelectedOwnBindings()
    {
        Operations operations;
        for (int row : UnlockedSelection(m_PreviewListElemsBindedCtrl)) {
            const auto& binding = m_arrBindingsShown[static_cast<size_t>(row)];
            if (binding->getEntity(m_Entity.GetEntityBindType()) == m_Entity && binding->IsDirectBinding())
                operations.AddDeleted(*binding);
        }
        return operations;
    }
    // Every open editor of the kind, this one included.
    virtual void Relay(const Operations& operations, bool fromSave) = 0;
    // The difference to save; empty: not modified any more.
    Operations PendingOperations()
    {
        Operations operations;
        operations.Diff(*m_pDataCFG, *m_pDataLoaded, m_Entity);
        if (operations.IsEmpty())
            SetModified(false);
        return operations;
    }

    // The edited entity's bindings (with those of its groups for an agent
    // when asked) in the list's order; an agent's row that comes with one
    // of its groups names the group.
    void ShowBindings(bool withGroups)
    {
        constexpr auto owner = static_cast<EN_BIND_ENTITY_TYPE>(Container::kOwner);
        m_arrBindingsShown.clear();
        if (m_bExpandGroups && CanExpandGroups()) {
            ShowExpandedBindings();
            return;
        }
        if (withGroups)
            qorBindings::GetBindingsWithGroups(*m_pDataCFG, CDataManager::GetInstance().m_groups, m_Entity,
                                               m_arrBindingsShown);
        else
            qorBindings::GetBindings(*m_pDataCFG, m_Entity, m_arrBindingsShown);
        const EN_BIND_ENTITY_TYPE own = m_Entity.GetEntityBindType();
        auto shownEnd = [&](const typename Container::BindingPtr& b) {
            return own == owner ? b->getOtherEntity(owner) : b->getEntity(owner);
        };
        std::vector<CBindListRow> rows;
        rows.reserve(m_arrBindingsShown.size());
        for (const auto& binding : m_arrBindingsShown) {
            const T_BindingEntity member = binding->getOtherEntity(owner);
            const bool direct = !(own == BIND_ENTITY_AGENT && member != m_Entity);
            CBindListRow row = MakeBindingRow(shownEnd(binding), direct);
            row.cells.push_back(direct ? CString() : EntityName(member));
            rows.push_back(std::move(row));
        }
        m_arrBindingsShown = PickInOrder(m_arrBindingsShown, ShowBindingRows(rows));
    }
    // A project's or a pause's own bindings and the agents that come with
    // its groups, naming the group.
    void ShowExpandedBindings()
    {
        constexpr auto owner = static_cast<EN_BIND_ENTITY_TYPE>(Container::kOwner);
        const auto runTime =
            qorBindings::GenRTBindings_ForEntity(*m_pDataCFG, CDataManager::GetInstance().m_groups, m_Entity, false);
        qorBindings::GetBindings(*runTime, m_Entity, m_arrBindingsShown);
        std::vector<CBindListRow> rows;
        rows.reserve(m_arrBindingsShown.size());
        for (const auto& binding : m_arrBindingsShown) {
            const bool direct = binding->IsDirectBinding();
            CBindListRow row = MakeBindingRow(binding->getOtherEntity(owner), direct);
            row.cells.push_back(direct ? CString()
                                       : EntityName(T_BindingEntity(binding->GetRefBindingGroupID(), BIND_ENTITY_GROUP)));
            rows.push_back(std::move(row));
        }
        m_arrBindingsShown = PickInOrder(m_arrBindingsShown, ShowBindingRows(rows));
    }
    bool CanExpandGroups() const override
    {
        return Container::kOwner != BIND_ENTITY_GROUP && m_Entity.GetEntityBindType() == Container::kOwner;
    }
    bool HasGroupBindings() const override
    {
        if (!CanExpandGroups())
            return false;
        std::vector<typename Container::BindingPtr> own;
        qorBindings::GetBindings(*m_pDataCFG, m_Entity, own);
        return std::any_of(own.begin(), own.end(), [](const auto& binding) {
            return binding->getOtherEntity(static_cast<EN_BIND_ENTITY_TYPE>(Container::kOwner)).GetEntityBindType() ==
                   BIND_ENTITY_GROUP;
        });
    }

    // One PUT of each owner's changes to its bindings resource; what the
    // server took is saved (and relayed), the rest stays pending. True when
    // every request went through.
    bool SaveToServer(const Operations& operations)
    {
        constexpr auto owner = static_cast<EN_BIND_ENTITY_TYPE>(Container::kOwner);
        std::map<int, JSONVALUE> bodies;
        if (!operations.SplitByEntity(bodies, owner))
            return false;
        std::set<int> taken;
        bool all = true;
        for (const auto& [id, body] : bodies) {
            if (qorCache::RestPut(body, OwnerBindingsPath(T_BindingEntity(id, owner)), GetSafeHwnd(), nullptr))
                taken.insert(id);
            else
                all = false;
        }
        Operations saved;
        for (const auto& binding : operations.m_arrInserted)
            if (taken.count(binding.getEntity(owner).GetEntityID()))
                saved.AddInserted(binding);
        for (const auto& binding : operations.m_arrDeleted)
            if (taken.count(binding.getEntity(owner).GetEntityID()))
                saved.AddDeleted(binding);
        Relay(saved, true);
        UpdateApplyState();
        return all;
    }

    static constexpr UINT_PTR kCacheCheckTimer = 124;
    boost::intrusive_ptr<Container> m_pDataCFG{new Container()};
    boost::intrusive_ptr<Container> m_pDataLoaded{new Container()};
    std::uint32_t m_nCacheStamp = 0;
    std::vector<typename Container::BindingPtr> m_arrBindingsShown;
};

class CDlgProjectBindings : public CDlgEntityBindingsT<CProjectBindingsContainer>
{
public:
    explicit CDlgProjectBindings(const T_BindingEntity& entity);
    ~CDlgProjectBindings() override;

    // Taking an agent or a group off a project takes its queue bindings on
    // the project's queues and an agent's memberships in the project's
    // groups with it: those are listed and the user asked first.
    void RemoveSelectedBindings() override;
    bool CanEditBindings() const override;

protected:
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;

private:
    void FillBindings() override;
    void FillElems();
    void Relay(const CProjectBindingsOperations& operations, bool fromSave) override;
    void LoadFromCache(CProjectBindingsContainer& into) const override;
    std::uint32_t GetCacheStamp() const override;
};

// The membership editors: the groups of an agent, or the agents of a group.
// Taking agents out of a global group is refused while they would lose a
// project they still serve queues or sit in groups of.
class CDlgAgentsGroupBindings : public CDlgEntityBindingsT<CAgentsGroupBindingsContainer>
{
public:
    explicit CDlgAgentsGroupBindings(const T_BindingEntity& entity);
    ~CDlgAgentsGroupBindings() override;

    void RemoveSelectedBindings() override;
    bool CanEditBindings() const override;

protected:
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;

private:
    void FillBindings() override { ShowBindings(false); }
    void FillElems();
    void Relay(const CAgentsGroupBindingsOperations& operations, bool fromSave) override;
    void LoadFromCache(CAgentsGroupBindingsContainer& into) const override;
    std::uint32_t GetCacheStamp() const override;
};

class CDlgNewAgentsGroupBindingsContainer : public CBindingsEditorHostT<CDlgAgentsGroupBindings>
{
public:
    static CDlgNewAgentsGroupBindingsContainer& GetInstance();
    static void Close() { GetInstance().CloseEditors(); }

    // The editor of an agent or a group; IDOK, or 0 when refused.
    int ShowBindingsDlg(const T_BindingEntity& entity);
};

// The pause editors: the pause types of an agent or a group, or the agents
// and groups of a pause type.
class CDlgPauseBindings : public CDlgEntityBindingsT<CEventBindingsContainer>
{
public:
    explicit CDlgPauseBindings(const T_BindingEntity& entity);
    ~CDlgPauseBindings() override;

    bool CanEditBindings() const override;

protected:
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;

private:
    void FillBindings() override { ShowBindings(true); }
    void FillElems();
    void Relay(const CEventBindingsOperations& operations, bool fromSave) override;
    void LoadFromCache(CEventBindingsContainer& into) const override;
    std::uint32_t GetCacheStamp() const override;
};

class CDlgNewPauseBindingsContainer : public CBindingsEditorHostT<CDlgPauseBindings>
{
public:
    static CDlgNewPauseBindingsContainer& GetInstance();
    static void Close() { GetInstance().CloseEditors(); }

    // The editor of an agent, a group (-1: "All Agents") or a pause type;
    // IDOK, or 0 when refused.
    int ShowBindingsDlg(const T_BindingEntity& entity);
};

// The owner of the open project binding editors, one per entity.
class CDlgNewProjectBindingsContainer : public CBindingsEditorHostT<CDlgProjectBindings>
{
public:
    static CDlgNewProjectBindingsContainer& GetInstance();
    static void Close() { GetInstance().CloseEditors(); }

    // The entity's editor (an agent, a group or a project), shown or brought
    // forward; IDOK, or 0 when refused or not possible.
    int ShowBindingsDlg(const T_BindingEntity& entity);
};

#pragma once
// The project binding editors (the projects of an agent or a group, or the
// agents and global groups of a project) and the group membership editors.
// They start from the data cache's bindings, send only what differs from
// what was loaded, and count a change as saved only once the server took it.
#include <functional>
#include <vector>

#include "supervisor/bindings/bindingoperations.h"
#include "supervisor/maintree/dlgagbindings.h"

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

protected:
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

    boost::intrusive_ptr<Container> m_pDataCFG{new Container()};
    boost::intrusive_ptr<Container> m_pDataLoaded{new Container()};
    std::vector<typename Container::BindingPtr> m_arrBindingsShown;
};

class CDlgProjectBindings : public CDlgEntityBindingsT<CProjectBindingsContainer>
{
public:
    explicit CDlgProjectBindings(const T_BindingEntity& entity);
    ~CDlgProjectBindings() override;

    void AddSelectedElements() override;
    void RemoveSelectedBindings() override;
    bool SaveBindings() override;
    bool CanEditBindings() const override;

protected:
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;

private:
    void FillBindings() override;
    void FillElems();
    void Relay(const CProjectBindingsOperations& operations, bool fromSave) override;
};

// The membership editors: the groups of an agent, or the agents of a group.
// Taking agents out of a global group is refused while they would lose a
// project they still serve queues or sit in groups of.
class CDlgAgentsGroupBindings : public CDlgEntityBindingsT<CAgentsGroupBindingsContainer>
{
public:
    explicit CDlgAgentsGroupBindings(const T_BindingEntity& entity);
    ~CDlgAgentsGroupBindings() override;

    void AddSelectedElements() override;
    void RemoveSelectedBindings() override;
    bool SaveBindings() override;
    bool CanEditBindings() const override;

protected:
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;

private:
    void FillBindings() override;
    void FillElems();
    void Relay(const CAgentsGroupBindingsOperations& operations, bool fromSave) override;
};

class CDlgNewAgentsGroupBindingsContainer : public CBindingsEditorHostT<CDlgAgentsGroupBindings>
{
public:
    static CDlgNewAgentsGroupBindingsContainer& GetInstance();
    static void Close() { GetInstance().CloseEditors(); }

    // The editor of an agent or a group; IDOK, or 0 when refused.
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

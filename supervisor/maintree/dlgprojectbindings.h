#pragma once
// The project binding editors: the projects of an agent or a group, or the
// agents and global groups of a project. They start from the data cache's
// project bindings, send only what differs from what was loaded, and count
// a change as saved only once the server took it.
#include <functional>
#include <vector>

#include "supervisor/bindings/bindingoperations.h"
#include "supervisor/maintree/dlgagbindings.h"

class CDlgProjectBindings : public CDlgBindingsBase
{
public:
    explicit CDlgProjectBindings(const T_BindingEntity& entity);
    ~CDlgProjectBindings() override;

    // The edits of any open editor (fromSave: already on the server, so
    // the loaded set takes them too); true when one concerned this editor.
    bool ApplyOperations(const CProjectBindingsOperations& operations, bool fromSave);
    void AddSelectedElements() override;
    void RemoveSelectedBindings() override;
    bool SaveBindings() override;
    bool CanEditBindings() const override;

    const std::vector<CProjectBindingsContainer::BindingPtr>& GetBindingsShown() const { return m_arrBindingsShown; }

protected:
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;

private:
    void FillBindings() override;
    void FillElems();
    void Relay(const CProjectBindingsOperations& operations, bool fromSave);

    boost::intrusive_ptr<CProjectBindingsContainer> m_pDataCFG;
    boost::intrusive_ptr<CProjectBindingsContainer> m_pDataLoaded;
    std::vector<CProjectBindingsContainer::BindingPtr> m_arrBindingsShown;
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
    void Relay(const CProjectBindingsOperations& operations, bool fromSave);
};

#pragma once
// The queue binding editors: the agents and groups that serve a queue, or
// the queues an agent or a group serves, edited side by side with what can
// be bound, with skill and manual-outgoing properties. Every editor lives in
// the hidden host window of the queue editors, one per entity; changes made
// in one editor reach every open editor, and Apply sends the difference to
// the server as one PUT of the entity's bindings resource.
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/mfc.h"
#include "supervisor/bindings/bindingsmanager.h"

inline constexpr UINT IDD_BINDINGS_EDITOR = 375;
inline constexpr UINT IDD_BINDINGS_HOST = 376;
inline constexpr UINT IDD_QUEUE_BINDING_PROPS = 374;
inline constexpr int IDC_BINDINGS_LIST = 1697;
inline constexpr int IDC_ELEMS_LIST = 1699;
inline constexpr int IDC_BIND_REMOVE = 1700;
inline constexpr int IDC_BIND_APPLY = 1702;
inline constexpr int IDC_BIND_ADD = 1705;
inline constexpr int IDC_BINDINGS_CAPTION = 1707;
inline constexpr int IDC_ELEMS_CAPTION = 1708;
inline constexpr int IDC_BIND_APPLY_ALL = 1715;
inline constexpr int IDC_BIND_SKILL = 1710;
inline constexpr int IDC_BIND_MANUAL = 1711;

inline constexpr UINT WM_BINDDLG_CLOSE_CHILD = 0x8167;
inline constexpr UINT WM_BINDDLG_OPERATIONS = 0x8168;
inline constexpr UINT WM_BINDDLG_MODIFIED = 0x816A;
inline constexpr UINT WM_BINDDLG_APPLY_ALL = 0x816B;
inline constexpr UINT WM_BINDDLG_APPLY = 0x816C;

// Commands of the bindings list's menu.
enum BINDINGS_MENU_COMMAND : UINT {
    ID_BINDING_PROPERTIES = 57338,
    ID_BINDING_REMOVE = 57339,
    ID_BINDING_SET_OUTBOUND = 57340,
    ID_BINDING_REMOVE_OUTBOUND = 57341,
};

using CQueueBindingOperations = std::vector<CQueueBindingOperation>;

// The properties of one or more queue bindings: the skill text (empty:
// each keeps its own) and the manual-outgoing state (2: each keeps its own).
class CDlgNewQBindProps : public CDialog
{
public:
    CDlgNewQBindProps(const CString& skill, int manual, const CString& caption, CWnd* parent = nullptr);

    CString m_strSkill;
    int m_nManual;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_strCaption;
};

class CDlgAgBindings : public CDialog
{
public:
    // The editor of one queue, agent or agent group.
    explicit CDlgAgBindings(const T_BindingEntity& entity);
    ~CDlgAgBindings() override;

    const T_BindingEntity& GetEntity() const { return m_Entity; }
    bool IsModified() const { return m_bModified; }
    BOOL CreateEditor(CWnd* host);

    // Applies the operations that concern this editor's entity (from any
    // open editor); true when one did.
    bool ApplyOperations(const CQueueBindingOperations& operations);
    // Sends the difference to the server; nothing when unmodified. True when
    // nothing is left to save.
    bool SaveBindings();
    // Pending operations for the selected entities to bind / the selected
    // direct bindings, handed to the host (so to every open editor).
    void AddSelectedElements();
    void RemoveSelectedBindings();
    // Skill -1 and manual 2 keep each binding's value.
    void SetBindPropsToSelected(int skill, int manual);
    void ShowBindingProperties();
    bool CanEditBindings() const;
    // The right, else the permission message.
    bool CheckCanEdit() const;

    // The rows, for the host's tests and the lists: bindings shown and the
    // entities that can be bound.
    const std::vector<CQueueBindingPtr>& GetBindingsShown() const { return m_arrBindingsShown; }
    const std::vector<T_BindingEntity>& GetElemsShown() const { return m_arrElemsShown; }
    CListCtrl& GetBindingsList() { return m_PreviewListElemsBindedCtrl; }
    CListCtrl& GetElemsList() { return m_ListElemsToBindCtrl; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;

private:
    void FillBindings();
    void FillElems();
    void UpdateApplyState();
    void SendOperations(const CQueueBindingOperations& operations);
    void ShowBindingsMenu(CPoint screen);
    std::vector<CQueueBindingPtr> SelectedBindings() const;
    CString EntityName(const T_BindingEntity& entity) const;

    T_BindingEntity m_Entity;
    bool m_bModified = false;
    boost::intrusive_ptr<CQueueBindingsContainer> m_pDataCFG;
    std::vector<CQueueBindingPtr> m_arrBindingsShown;
    std::vector<T_BindingEntity> m_arrElemsShown;
    CListCtrl m_PreviewListElemsBindedCtrl;
    CListCtrl m_ListElemsToBindCtrl;
};

// The agent's queues, the group's queues, the queue's agents and groups.
class CDlgNewAgQBindings : public CDlgAgBindings
{
public:
    explicit CDlgNewAgQBindings(int agentId) : CDlgAgBindings(T_BindingEntity(agentId, BIND_ENTITY_AGENT)) {}
};
class CDlgNewGrQBindings : public CDlgAgBindings
{
public:
    explicit CDlgNewGrQBindings(int groupId) : CDlgAgBindings(T_BindingEntity(groupId, BIND_ENTITY_GROUP)) {}
};
class CDlgNewQAgGrBindings : public CDlgAgBindings
{
public:
    explicit CDlgNewQAgGrBindings(int queueId) : CDlgAgBindings(T_BindingEntity(queueId, BIND_ENTITY_QUEUE)) {}
};

// The hidden window that owns the open queue binding editors: one per
// entity, Apply and Apply All, and the relay of every editor's changes.
class CDlgNewAgBindingsContainer : public CWnd
{
public:
    static CDlgNewAgBindingsContainer& GetInstance();
    // Closes every editor and the host (at shut-down).
    static void Close();

    // Shows the entity's editor (brought to the front when open); IDOK, or
    // 0 when the entity cannot have one or the right is missing.
    int ShowBindingsDlg(const T_BindingEntity& entity);
    CDlgAgBindings* FindEditor(const T_BindingEntity& entity) const;
    size_t GetEditorCount() const { return m_editors.size(); }
    // The supervisor may change queue bindings (false without a hook).
    std::function<bool()> m_canManageAgentBindings;
    // Told after a save reached the server (the main tree refills).
    std::function<void()> m_saved;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CDlgNewAgBindingsContainer() = default;
    bool EnsureWindow();

    std::vector<CDlgAgBindings*> m_editors;
};

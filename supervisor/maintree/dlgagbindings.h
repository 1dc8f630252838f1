#pragma once
// The queue binding editors: the agents and groups that serve a queue, or
// the queues an agent or a group serves, edited side by side with what can
// be bound, with skill and manual-outgoing properties. Every editor lives in
// the hidden host window of the queue editors, one per entity; changes made
// in one editor reach every open editor, and Apply sends the difference to
// the server as one PUT of the entity's bindings resource.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/mfc.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/maintree/bindinglist.h"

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
    ID_BINDING_TOGGLE_GROUPS = 57342,
    ID_BINDING_OPEN = 57343,
};

using CQueueBindingOperations = std::vector<CQueueBindingOperation>;

// What every binding editor shares: its dialog templates, the name of an
// entity type, the selected rows of a list, and whether an entity can take
// a new binding (known to the data cache, not deleted, a group active).
void RegisterBindingEditorTemplates();
const wchar_t* BindEntityTypeName(EN_BIND_ENTITY_TYPE type);
std::vector<int> SelectedListRows(const CListCtrl& list);
bool IsBindableEntity(const T_BindingEntity& entity);
// A global group (of no project) while the supervisor may not change them:
// it can be neither bound nor unbound.
bool IsEntityLocked(const T_BindingEntity& entity);
// Shows the binding editor of an entity in the host of its kind (queues,
// agents and groups: the queue bindings; projects; pauses); IDOK, or 0.
int OpenEntityBindings(const T_BindingEntity& entity);

// What every binding editor window shares: the edited entity, the list of
// its bindings and the list of what can be bound, the modified flag behind
// "Apply", and the buttons "<< Add", "Remove>>", "Apply", OK and Cancel.
class CDlgBindingsBase : public CDialog
{
public:
    explicit CDlgBindingsBase(const T_BindingEntity& entity);
    ~CDlgBindingsBase() override;

    const T_BindingEntity& GetEntity() const { return m_Entity; }
    bool IsModified() const { return m_bModified; }
    bool IsExpandingGroups() const { return m_bExpandGroups; }
    const std::vector<T_BindingEntity>& GetElemsShown() const { return m_arrElemsShown; }
    CBindingNotifyListCtrl& GetBindingsList() { return m_PreviewListElemsBindedCtrl; }
    CBindingNotifyListCtrl& GetElemsList() { return m_ListElemsToBindCtrl; }
    // The text colour of a row as painted; the bind state of an entity.
    COLORREF GetRowColour(const CListCtrl& list, int row) const;
    int GetEntityBindState(const T_BindingEntity& entity) const;

    virtual void AddSelectedElements() = 0;
    virtual void RemoveSelectedBindings() = 0;
    // True when nothing is left to save.
    virtual bool SaveBindings() = 0;
    virtual bool CanEditBindings() const = 0;
    // The right, else the permission message.
    bool CheckCanEdit() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void UpdateApplyState();
    virtual void FillBindings() = 0;
    // After an edit: modified while anything is left to save; the lists
    // follow.
    void SetModified(bool modified);
    // The (owner, member) pairs of the selected entities that can take a
    // new binding, the owner side being of the given type.
    std::vector<std::pair<T_BindingEntity, T_BindingEntity>> SelectedToBind(EN_BIND_ENTITY_TYPE ownerType);
    // Fills the list of what can be bound (sorted, with its type column).
    void ShowElems(std::vector<T_BindingEntity> elems);
    static CString EntityName(const T_BindingEntity& entity);

    // Shows the bindings rows (every binding of the entity, before the
    // filter): the bind states follow, the filter and the sort order apply
    // and the selected entities stay selected. The indices of the rows
    // shown, in display order.
    std::vector<size_t> ShowBindingRows(const std::vector<CBindListRow>& rows);
    // A bindings row naming the other entity, coloured by how it is bound.
    CBindListRow MakeBindingRow(const T_BindingEntity& other, bool direct) const;
    // The selected rows of a list whose entities are not locked; when there
    // are none, the permission message.
    std::vector<int> UnlockedSelection(CBindingNotifyListCtrl& list) const;
    // Whether a selected direct binding has this manual-outgoing flag.
    virtual bool HasSelectedOutbound(int /*manual*/) const { return false; }
    // Queue bindings have a skill and a manual-outgoing flag to edit.
    virtual bool HasBindingProperties() const { return false; }
    // Editors whose bindings list can also show what comes through groups
    // (a queue's, a project's or a pause's agents), and whether the edited
    // entity has a group to expand.
    virtual bool CanExpandGroups() const { return false; }
    virtual bool HasGroupBindings() const { return false; }
    void ToggleGroupsExpansion();
    void ShowBindingsMenu(int row, CPoint screen);
    void ShowElemsMenu(int row, CPoint screen);
    // The title with the time the run-time preview took, once edited.
    void ShowGenerationTime(unsigned long milliseconds);
    // Shows the rows again when the data cache's agents, queues or groups
    // changed (names, deleted marks and colours follow); every second.
    void RepaintOnCacheChange();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    T_BindingEntity m_Entity;
    bool m_bModified = false;
    bool m_bExpandGroups = false;
    std::vector<T_BindingEntity> m_arrElems;
    std::vector<T_BindingEntity> m_arrElemsShown;
    std::vector<CBindListRow> m_bindingRows;
    std::vector<CBindListRow> m_elemRows;
    // By entity: 1 bound directly, 2 only through a group; absent: 0.
    std::map<T_BindingEntity, int> m_mapEntityStates;
    CString m_strBindingsFilter;
    CString m_strElemsFilter;
    CString m_strTitle;
    T_BindingEntity m_entityToOpen;
    std::uint32_t m_cacheStamps[3] = {};
    CImageList m_images;
    CBindingNotifyListCtrl m_PreviewListElemsBindedCtrl;
    CBindingNotifyListCtrl m_ListElemsToBindCtrl;

private:
    void SortList(int listId, int column);
    void ApplyFilter(const CString& text, int listId);
    void FillListRows(CBindingNotifyListCtrl& list, const std::vector<CBindListRow>& rows,
                      const std::vector<T_BindingEntity>& keepSelected);
    static std::vector<T_BindingEntity> SelectedEntities(CBindingNotifyListCtrl& list,
                                                         const std::vector<CBindListRow>& rows);
    bool CustomDraw(NMLVCUSTOMDRAW& draw, LRESULT* result) const;
};

// The open editors of one kind, one per entity; the editors delete
// themselves when their windows close and are forgotten then.
template <class Editor>
class CBindingsEditorHostT
{
public:
    Editor* FindEditor(const T_BindingEntity& entity) const
    {
        for (Editor* editor : m_editors)
            if (editor->GetEntity() == entity)
                return editor;
        return nullptr;
    }
    size_t GetEditorCount() const { return m_editors.size(); }
    void Forget(Editor* editor) { m_editors.erase(std::remove(m_editors.begin(), m_editors.end(), editor), m_editors.end()); }
    void CloseEditors()
    {
        const std::vector<Editor*> editors = m_editors;
        for (Editor* editor : editors)
            if (editor->GetSafeHwnd())
                editor->DestroyWindow();
    }
    // The open editor brought forward, else a new one shown; IDOK, or 0.
    int ShowEditor(const T_BindingEntity& entity, const std::function<Editor*()>& make)
    {
        if (Editor* open = FindEditor(entity)) {
            open->ShowWindow(SW_SHOW);
            open->SetForegroundWindow();
            return IDOK;
        }
        Editor* editor = make();
        m_editors.push_back(editor);
        if (!editor->Create(IDD_BINDINGS_EDITOR, nullptr)) {
            m_editors.pop_back();
            delete editor;
            return 0;
        }
        editor->ShowWindow(SW_SHOW);
        return IDOK;
    }
    // Hands the same edits to every open editor.
    template <class... Args>
    void Relay(const Args&... args) const
    {
        ForEachEditor([&](Editor& editor) { editor.ApplyOperations(args...); });
    }
    template <class Fn>
    void ForEachEditor(Fn&& fn) const
    {
        const std::vector<Editor*> editors = m_editors;
        for (Editor* editor : editors)
            fn(*editor);
    }

private:
    std::vector<Editor*> m_editors;
};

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

class CDlgAgBindings : public CDlgBindingsBase
{
public:
    // The editor of one queue, agent or agent group.
    explicit CDlgAgBindings(const T_BindingEntity& entity);
    ~CDlgAgBindings() override;

    // Applies the operations that concern this editor's entity (from any
    // open editor); true when one did.
    bool ApplyOperations(const CQueueBindingOperations& operations);
    // Sends the difference to the server; nothing when unmodified.
    bool SaveBindings() override;
    // Pending operations for the selected entities to bind / the selected
    // direct bindings, handed to the host (so to every open editor).
    void AddSelectedElements() override;
    void RemoveSelectedBindings() override;
    // Skill -1 and manual 2 keep each binding's value.
    void SetBindPropsToSelected(int skill, int manual);
    void ShowBindingProperties();
    bool CanEditBindings() const override;

    const std::vector<CQueueBindingPtr>& GetBindingsShown() const { return m_arrBindingsShown; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;

private:
    void FillBindings() override;
    void FillElems();
    void SendOperations(const CQueueBindingOperations& operations);
    bool HasSelectedOutbound(int manual) const override;
    bool HasBindingProperties() const override { return true; }
    bool CanExpandGroups() const override { return m_Entity.GetEntityBindType() == BIND_ENTITY_QUEUE; }
    bool HasGroupBindings() const override;
    std::vector<CQueueBindingPtr> SelectedBindings() const;
    // A new binding's skill: an agent's own, else 5.
    static int DefaultSkill(const T_BindingEntity& member);
    // The agent's direct queue bindings held here.
    int CountAgentBindings(int agentId) const;
    bool m_bTimed = false;

    boost::intrusive_ptr<CQueueBindingsContainer> m_pDataCFG;
    std::vector<CQueueBindingPtr> m_arrBindingsShown;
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
class CDlgNewAgBindingsContainer : public CWnd, public CBindingsEditorHostT<CDlgAgBindings>
{
public:
    static CDlgNewAgBindingsContainer& GetInstance();
    // Closes every editor and the host (at shut-down).
    static void Close();

    // Shows the entity's editor (brought to the front when open); IDOK, or
    // 0 when the entity cannot have one or the right is missing.
    int ShowBindingsDlg(const T_BindingEntity& entity);
    // The supervisor may change queue bindings (not set: his rights).
    std::function<bool()> m_canManageAgentBindings;
    // Told after a save reached the server (the main tree refills).
    std::function<void()> m_saved;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CDlgNewAgBindingsContainer() = default;
    bool EnsureWindow();
};

#pragma once
// The edit dialogs of values that name something outside the value: a file
// path, a folder, a file location (a path with a kind and a checksum, which
// can also name an entry of a file container) and a choice among options.
#include "corevalues/services/qorfilecontainer.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/controls/texteditctrls.h"
#include "uiparts/propedit/dlgeditvaluebase.h"

inline constexpr UINT IDC_EDITVAL_PATH = 1008;
inline constexpr UINT IDC_EDITVAL_BROWSE = 1018;
inline constexpr UINT IDC_EDITVAL_ENTRIES = 1019;
inline constexpr UINT IDC_EDITVAL_OPTIONS = 1009;

// What the file, folder and file-location dialogs share: the path edit,
// the browse button and their anchoring.
template <class V, int N>
class CDlgEditValPathBase : public CDlgEditValueBaseTempl<V, N>
{
public:
    explicit CDlgEditValPathBase(UINT templateId) : CDlgEditValueBaseTempl<V, N>(templateId)
    {
        this->m_nExtraHeight = 3;
    }
    BOOL AllowSubclass(UINT id) override { return id == IDC_EDITVAL_PATH ? FALSE : TRUE; }
    void AnchorComponents() override
    {
        if (this->GetDlgItem(IDC_EDITVAL_AUX))
            this->AddAnchor(IDC_EDITVAL_AUX, CSize(100, 0), CSize(100, 0));
        this->AddAnchor(IDC_EDITVAL_PATH, CSize(0, 0), CSize(100, 100));
        this->AddAnchor(IDC_EDITVAL_BROWSE, CSize(100, 0));
        if (this->GetDlgItem(IDC_EDITVAL_ENTRIES))
            this->AddAnchor(IDC_EDITVAL_ENTRIES, CSize(100, 0));
    }

protected:
    bool IsUndetermined() const
    {
        return this->GetProperty() && this->GetProperty()->IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
    }
    // The chosen path is kept for the whole selection.
    void TakeChoice()
    {
        if (this->GetProperty())
            this->GetProperty()->ResetFlags(QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
        this->UpdateData(FALSE);
    }
    void BindEdit(CDataExchange* pDX) { DDX_Control(pDX, IDC_EDITVAL_PATH, m_edit); }

    CEditStringCtrl m_edit;
    CNotifyCtrlBase<CExtButton> m_browse;
};

class CDlgEditValFile : public CDlgEditValPathBase<CQorValueFile, 6>
{
public:
    CDlgEditValFile();
    ~CDlgEditValFile() override;
    void InitializeComponents() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnBrowse();
};

class CDlgEditValFolder : public CDlgEditValPathBase<CQorValueFolder, 5>
{
public:
    CDlgEditValFolder();
    ~CDlgEditValFolder() override;
    void InitializeComponents() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnBrowse();
};

class CDlgEditValFileLocation : public CDlgEditValPathBase<CQorValueFileLocation, 12>
{
public:
    CDlgEditValFileLocation();
    ~CDlgEditValFileLocation() override;
    void SetFileContainer(CQorFileContainer* container) { m_pContainer = container; }
    void InitializeComponents() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void UpdateEditState();
    void OnBrowse();
    void OnChooseEntry();

    CNotifyCtrlBase<CExtButton> m_entries;
    CQorFileContainer* m_pContainer = nullptr;
};

class CDlgEditValOptionsArray : public CDlgEditValueBaseTempl<CQorValueOptionArray, 0x8033>
{
public:
    CDlgEditValOptionsArray();
    ~CDlgEditValOptionsArray() override;
    void InitializeComponents() override;
    void AnchorComponents() override;
    BOOL AllowSubclass(UINT id) override { return id == IDC_EDITVAL_OPTIONS ? FALSE : TRUE; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    COptionsArrayCtrl m_options;
};

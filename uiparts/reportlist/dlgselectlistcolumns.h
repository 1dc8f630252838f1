#pragma once
// A report list with exactly one column spanning its width (the column
// chooser's list, the drop-down list of custom combos), and the column
// chooser the header menu opens: reorder, show and hide columns.
#include "platform/ui/extwrappers.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorreportlistctrl.h"

template <class TList = CQorReportListCtrl>
class CQorSingleColumnListCtrlT : public TList {
public:
    using TList::TList;

    virtual int InitSingleColumn(const CString& caption, BOOL checkBoxes)
    {
        return InitSingleColumn(caption, CString(), checkBoxes ? 0x14u : 0x04u);
    }
    virtual int InitSingleColumn(const CString& caption, const CString& key, DWORD flags)
    {
        CQorReportListColumnDescArray columns;
        columns.Add(CQorReportListColumnDesc(0, caption, CString(), 1));
        TList::Initialize(columns, key, flags);
        this->SortEnabledSet((flags & QRLF_SORT) != 0);
        this->SortEnabledMultipleSet(false);
        FitColumn();
        this->HideScrollBars(QOR_LIST_HIDE_HSCROLL);
        return 1;
    }
    void Initialize(const CQorReportListColumnDescArray& columns, const CString& key, DWORD flags) override
    {
        this->m_dwFlags = flags;
        if (columns.GetSize() > 0)
            InitSingleColumn(columns[0].m_strCaption, key, flags);
    }
    using TList::Initialize;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZE)
            if (CQorHeaderCtrl* header = this->QorGetHeaderCtrl(); header && header->GetSafeHwnd() && header->GetItemCount() == 1) {
                CRect client;
                this->GetClientRect(&client);
                this->SetColumnWidth(0, client.Width() - 2);
            }
        return TList::WindowProc(message, wParam, lParam);
    }

private:
    void FitColumn()
    {
        CQorHeaderCtrl* header = this->QorGetHeaderCtrl();
        if (!header || !header->GetSafeHwnd() || header->GetItemCount() < 1)
            return;
        CRect client;
        this->GetClientRect(&client);
        const int width = client.Width() - 2;
        this->SetColumnWidth(0, width);
        CExtHeaderCtrl::EXTENDED_ITEM_DATA& data = header->ExtendedItemDataGet(0);
        data.m_nExtentMin = width;
        data.m_nExtentMax = width;
    }
};

inline constexpr UINT RES_T_IDD_SELECT_LIST_COLUMNS = 10017;
inline constexpr UINT RES_T_IDC_SELCOL_LIST = 1035;
inline constexpr UINT RES_T_IDC_SELCOL_AHEAD = 1036;
inline constexpr UINT RES_T_IDC_SELCOL_BACK = 1037;
inline constexpr UINT RES_T_IDC_SELCOL_SHOW = 1038;
inline constexpr UINT RES_T_IDC_SELCOL_HIDE = 1039;

class CDlgSelectListColumns : public CExtNCW<CQorResizableDialog> {
public:
    CDlgSelectListColumns();

    CQorSingleColumnListCtrlT<CQorReportListCtrl> m_list;
    CExtButton m_btnAhead, m_btnBack, m_btnShow, m_btnHide;
    CQorReportListColumnDescArray m_columns;
    int m_nFirstColumnPinned = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAhead();
    void OnBack();
    void OnShow();
    void OnHide();
    void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void UpdateButtons();
    void MoveRow(int delta);
    int SingleSelectedRow() const;

    CMap<UINT, UINT, CQorReportListColumnDesc, const CQorReportListColumnDesc&> m_byId;
};

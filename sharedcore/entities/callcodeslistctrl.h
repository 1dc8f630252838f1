#pragma once
// A list of call codes by name (item data: the code's id), optionally with a
// column of ids, drawing the chosen codes highlighted and the main one in a
// colour of its own. A template over the report list it extends: the plain
// report list, or the one-column list of the call-code window.
#include <vector>

#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/trayiconutility.h"
#include "sharedcore/entities/callcodes.h"
#include "uiparts/reportlist/dlgselectlistcolumns.h"
#include "uiparts/reportlist/qorreportlistctrl.h"

enum : int {
    CCLIST_ID_COLUMN = 1,       // a second column with the code's id
    CCLIST_HIGHLIGHT = 2,       // chosen codes in green
    CCLIST_HIGHLIGHT_MAIN = 4,  // the first chosen code in the main colours
};

inline constexpr COLORREF kCallCodeMainText = RGB(200, 100, 0);
inline constexpr COLORREF kCallCodeMainBack = RGB(255, 255, 215);
inline constexpr COLORREF kCallCodeChosenText = RGB(16, 136, 13);
inline constexpr COLORREF kCallCodeChosenBack = RGB(210, 255, 200);

template <class TBase = CQorReportListCtrl>
class CQorCallCodesListCtrl : public TBase
{
public:
    explicit CQorCallCodesListCtrl(int options) : TBase(false, false), m_nOptions(options) { this->SetCustomDraw(TRUE); }

    int GetOptions() const { return m_nOptions; }

    // Sets up the columns (an empty title takes the default one).
    void InitializeCallCodes(const CString& key, DWORD listFlags, const CString& title = CString())
    {
        CString caption = title.IsEmpty() ? GetDefaultColumnName(0) : title;
        CRect client;
        this->GetClientRect(&client);
        CQorReportListColumnDescArray columns;
        CQorReportListColumnDesc name(0, caption, CString(), 1);
        name.m_nWidth = client.Width();
        if (m_nOptions & CCLIST_ID_COLUMN) {
            name.m_nWidth = client.Width() + ::GetSystemMetrics(SM_CXVSCROLL) - 66;
            CQorReportListColumnDesc id(1, GetDefaultColumnName(1), CString(), 1);
            id.m_nWidth = id.m_nMinWidth = 65;
            columns.Add(name);
            columns.Add(id);
        } else {
            columns.Add(name);
        }
        CQorReportListCtrl::Initialize(columns, key, listFlags);
        this->SortEnabledSet((listFlags & QRLF_SORT) != 0);
        if (this->GetColumnCount() >= 1)
            this->SetColumnWidth(0, client.Width() - 2);
        this->HideScrollBars(QOR_LIST_HIDE_HSCROLL | QOR_LIST_HIDE_VSCROLL);
    }

    // Replaces the items: every code that is not deleted and whose name
    // holds the filter (case ignored), in array order.
    template <class Codes>
    void FillCallCodes(const Codes& codes, int idColumn, const CString& filter)
    {
        this->SetRedraw(FALSE);
        this->DeleteAllItems();
        CString lowerFilter = filter;
        lowerFilter.MakeLower();
        for (const CQorSharedCallCodePtr& code : codes) {
            if (!code || code->IsDeleted())
                continue;
            if (!lowerFilter.IsEmpty()) {
                CString name = code->GetName();
                name.MakeLower();
                if (name.Find(lowerFilter) < 0)
                    continue;
            }
            const int item = this->InsertItem(this->GetItemCount(), code->GetName());
            this->SetItemData(item, static_cast<DWORD_PTR>(static_cast<UINT_PTR>(code->GetID())));
            if (idColumn) {
                CString id;
                id.Format(L"%d", code->GetID());
                this->SetItemText(item, 1, id);
            }
        }
        this->SetRedraw(TRUE);
        this->Invalidate();
    }

    // The data of every selected item, in item order.
    void GetSelectedCallCodeIDs(std::vector<int>& ids) const
    {
        ids.clear();
        for (int i = 0; i < this->GetItemCount(); ++i)
            if (this->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
                ids.push_back(ItemID(i));
    }

    int ItemID(int item) const { return static_cast<int>(static_cast<INT_PTR>(this->GetItemData(item))); }

    BOOL OnGetItemColors(int item, COLORREF& text, COLORREF& background) const override
    {
        if (!(m_nOptions & (CCLIST_HIGHLIGHT | CCLIST_HIGHLIGHT_MAIN)))
            return FALSE;
        const int id = ItemID(item);
        if ((m_nOptions & CCLIST_HIGHLIGHT_MAIN) && !m_arrHighlighted.empty() && id == m_arrHighlighted.front()) {
            text = kCallCodeMainText;
            background = kCallCodeMainBack;
            return TRUE;
        }
        if (m_nOptions & CCLIST_HIGHLIGHT)
            for (int chosen : m_arrHighlighted)
                if (chosen == id) {
                    text = kCallCodeChosenText;
                    background = kCallCodeChosenBack;
                    return TRUE;
                }
        return FALSE;
    }

    int CompareItems(const CExtListCtrlDataSortOrder& order, LONG a, LONG b) const override
    {
        if (order.IsEmpty() || a == b)
            return 0;
        for (INT_PTR i = 0; i < order.m_arrItems.GetSize(); ++i) {
            const auto& rule = order.m_arrItems[i];
            int result = 0;
            if (rule.m_nColNo == 1 && (m_nOptions & CCLIST_ID_COLUMN)) {
                const int x = ItemID(a), y = ItemID(b);
                result = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                result = this->GetItemText(a, rule.m_nColNo).CompareNoCase(this->GetItemText(b, rule.m_nColNo));
            }
            if (result != 0)
                return rule.m_bAscending ? result : -result;
        }
        return 0;
    }

    // The owner writes the chosen ids here and repaints the list; the first
    // is the main code.
    std::vector<int> m_arrHighlighted;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZE && this->GetColumnCount() == 1) {
            CRect client;
            this->GetClientRect(&client);
            this->SetColumnWidth(0, client.Width() - 2);
        }
        return TBase::WindowProc(message, wParam, lParam);
    }

private:
    int m_nOptions;
};

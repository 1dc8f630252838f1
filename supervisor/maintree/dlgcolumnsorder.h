#pragma once
// The column chooser of the entity lists: every column the list can show,
// the visible ones first and ticked, in their order; the user ticks, moves
// up and down, and OK makes the ticked ones the visible columns in that
// order.
#include <vector>

#include "platform/ui/mfc.h"

struct CMListColumnInfo;

inline constexpr UINT IDD_COLUMNS_ORDER = 224;
inline constexpr int IDC_COLUMNS_LIST = 1450;
inline constexpr int IDC_COLUMN_UP = 1451;
inline constexpr int IDC_COLUMN_DOWN = 1452;

class CDlgColumnsOrder : public CDialog
{
public:
    CDlgColumnsOrder(std::vector<int>& visible, const std::vector<int>& available, CWnd* parent = nullptr);

    CListCtrl& GetColumnsList() { return m_list; }
    // The column ids in the list's order.
    std::vector<int> GetOrder() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void Move(int by);
    void InsertRow(int at, int id, bool ticked);

    std::vector<int>& m_visible;
    std::vector<int> m_available;
    CListCtrl m_list;
};

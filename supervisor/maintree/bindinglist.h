#pragma once
// The two lists of a binding editor. A list opens its filter box when the
// user types into it and hands the box's text to the editor; Ctrl+A selects
// every row; the editor owns the rows, their order and their colours.
#include <vector>

#include "platform/ui/mfc.h"
#include "sharedcore/framework/bindingentity.h"

class CDlgStringFilter;

// Sent by an editor to itself when a header of one of its lists is clicked:
// the list's control id in the low word, the column in the high word.
inline constexpr UINT WM_BINDLIST_SORT = WM_USER + 1;

// Text colours of the rows.
inline constexpr COLORREF BINDROW_GREY = RGB(129, 129, 129);
inline constexpr COLORREF BINDROW_DIRECT = RGB(5, 90, 5);
inline constexpr COLORREF BINDROW_VIA_GROUP = RGB(60, 80, 150);
inline constexpr COLORREF ELEMROW_FREE = RGB(5, 90, 5);
inline constexpr COLORREF ELEMROW_BOUND = RGB(140, 140, 140);

class CBindingNotifyListCtrl : public CListCtrl
{
public:
    ~CBindingNotifyListCtrl() override;

    // The editor's sort state of the rows: it changes and reads them.
    int m_bSortAscending = 1;
    int m_nSortColumn = 0;

    // The filter box while it is open, else null.
    CDlgStringFilter* GetFilterDlg() const;
    // Opens the box in the list's bottom-right corner (or reuses it) with
    // the character as its text when it is a letter or digit.
    void OpenFilter(wchar_t ch);
    void SelectAll();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CDlgStringFilter* m_pFilterDlg = nullptr;
    HWND m_hFilter = nullptr;
};

// One row of a binding editor's list: the entity it names, its texts by
// column, its picture and, for a binding, whether it is the entity's own.
struct CBindListRow
{
    T_BindingEntity entity;
    std::vector<CString> cells;
    int image = -1;
    bool direct = true;
    // Counted for the bind states but not listed (a deleted entity while
    // deleted ones are not shown).
    bool hidden = false;
    COLORREF colour = BINDROW_DIRECT;
};

// The rows not hidden that pass the filter (a part of the name, any case), in the
// order of the list's sort column and direction (numbers by value, ties by
// name): indices into the rows.
std::vector<size_t> ArrangeBindRows(const std::vector<CBindListRow>& rows, const CString& filter, int column,
                                    bool ascending);
// The picture of an entity in the editors' image list.
int BindEntityImage(const T_BindingEntity& entity, bool deleted);
// The editors' image list: one picture per entity type, normal and deleted.
BOOL CreateBindEntityImages(CImageList& images);

template <class T>
std::vector<T> PickInOrder(const std::vector<T>& items, const std::vector<size_t>& order)
{
    std::vector<T> picked;
    picked.reserve(order.size());
    for (size_t index : order)
        picked.push_back(items[index]);
    return picked;
}

#pragma once
// Helpers the control peers share: colours asked from the parent
// (WM_CTLCOLOR*), owner-draw requests, and the DC over a widget's painter.
#include <QAbstractScrollArea>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <string>

#include "internal.h"
#include "platform/ui/gdi.h"
#include "platform/ui/imagelist.h"

namespace platform::ui::detail {

// What the parent answered to WM_CTLCOLOR* for a control.
struct CtlColors {
    QColor text;
    QColor textBackground;   // used when the text is drawn opaquely
    QColor background;       // the brush; invalid for a hollow brush
    bool opaqueText = true;
    HBRUSH brush = nullptr;
};

// Sends `message` (WM_CTLCOLORSTATIC, ...) to the parent of `hwnd` with a
// measuring DC and reads back the brush and the DC's colours.
CtlColors AskCtlColors(HWND hwnd, UINT message);

// Sets a palette role to a colour when it differs (no repaint otherwise).
void SetPaletteColor(QWidget* w, QPalette::ColorRole role, const QColor& c);

// A DC over `painter` for the client area of `hwnd`; released by the object.
class ScopedWindowDC {
public:
    ScopedWindowDC(HWND hwnd, QPainter* painter);
    ~ScopedWindowDC();
    ScopedWindowDC(const ScopedWindowDC&) = delete;
    ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
    HDC get() const { return m_dc; }
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
};

// Sends WM_DRAWITEM to the parent of `hwnd`; true when the parent handled it.
bool SendDrawItem(HWND hwnd, UINT ctlType, UINT itemId, UINT action, UINT state, HDC dc, const RECT& rect,
                  ULONG_PTR data);
// Sends WM_MEASUREITEM to the parent of `hwnd` and returns the item height
// (and width) it answered; `height` holds the default on entry.
void SendMeasureItem(HWND hwnd, UINT ctlType, UINT itemId, ULONG_PTR data, UINT& width, UINT& height);

// The item delegate of list and combo boxes: rows of a fixed height (the
// Windows item height) and, for owner-drawn controls, WM_DRAWITEM and
// WM_MEASUREITEM sent to the parent.
class ItemDelegate final : public QStyledItemDelegate {
public:
    ItemDelegate(HWND hwnd, UINT ctlType, QObject* parent) : QStyledItemDelegate(parent), m_hwnd(hwnd), m_type(ctlType) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool ownerDraw = false;
    bool variable = false;
    int itemHeight = 13;
    std::function<ULONG_PTR(int row)> itemData;

private:
    HWND m_hwnd;
    UINT m_type;
};

// Sends WM_NOTIFY with `code` from `from` to its parent (hwndFrom and
// idFrom filled in); the parent's answer, 0 without a parent.
LRESULT SendNotify(HWND from, NMHDR& hdr, UINT code);

// The item images of list and tree views, drawn with `painter` whose
// coordinates are `toClient` away from the window's client coordinates.
// An image of an image list, vertically centred in the row `row`, at `x`:
void DrawRowImage(HWND hwnd, QPainter* painter, QPoint toClient, HIMAGELIST list, int index, int x, const QRect& row);
// The width of the images of `list`; `none` without a list.
int ImageWidth(HIMAGELIST list, int none);
// The built-in check box of a state image (1 unchecked, 2 checked), 13
// pixels, vertically centred in `row`, at `x`.
void PaintCheckBox(QPainter* painter, int x, const QRect& row, bool checked);

// What the list and tree views answer alike: WM_SETFOCUS/WM_KILLFOCUS (Qt's
// own handling, a repaint, as the selection colour follows the focus, and
// NM_SETFOCUS/NM_KILLFOCUS to the parent) and WM_VSCROLL/WM_HSCROLL (the
// view's own scroll bar moves). False for other messages.
bool ItemViewMessage(HWND hwnd, QAbstractScrollArea* view, UINT message, WPARAM wParam, LRESULT& result);

// Paints a view's viewport into a DC whose origin is the window's client
// origin (WM_PAINT with a DC, as a double-buffering subclass asks for it);
// `clientOffset` is the viewport's place in the client area.
void RenderViewport(QWidget* viewport, HDC dc, QPoint clientOffset);

// Win32 lstrcmpi-like ordering used by sorted lists: without case.
int CompareNoCase(const QString& a, const QString& b);
// Index of the first item at or after `start + 1` (wrapping) whose text
// starts with `prefix` (or equals it when `exact`), without case; -1 if none.
int FindItem(const QStringList& items, int start, const QString& text, bool exact);

// Copies text into a caller's buffer (WM_GETTEXT and friends).
LRESULT CopyText(const std::wstring& text, LPWSTR buffer, std::size_t capacity);

}  // namespace platform::ui::detail

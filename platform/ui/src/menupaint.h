#pragma once
// Menus whose items someone else draws: the kit's pop-up menus paint and
// size their rows themselves while TrackPopupMenu shows them.
#include "platform/ui/menu.h"

namespace platform::ui::detail {

// Item state bits beside the ODS_ ones: the item's sub-menu is open.
inline constexpr UINT kMenuItemSubMenuOpen = 0x10000;

class MenuItemPainter {
public:
    virtual ~MenuItemPainter() = default;
    // The size of a row (a separator's or an item's) of `menu`; `size` comes
    // in as the toolkit's.
    virtual void MeasureItem(HMENU menu, bool separator, SIZE& size) = 0;
    // Draws the item at `position` of `menu` (a separator too) into `dc`,
    // `rc` in the DC's coordinates; `state` holds ODS_SELECTED, ODS_DISABLED,
    // ODS_CHECKED and kMenuItemSubMenuOpen. False leaves it to the toolkit.
    virtual bool DrawItem(HMENU menu, UINT position, HDC dc, const RECT& rc, UINT state) = 0;
    // After the owner's WM_INITMENUPOPUP, before the items are shown: the
    // painter may still change their states.
    virtual void ItemsInitialized(HMENU menu) { (void)menu; }
    // After the rows of `menu` are painted: the painter may paint over them
    // (dc in the menu's coordinates, unclipped).
    virtual void ItemsPainted(HMENU menu, HDC dc) { (void)menu, (void)dc; }
};

// The next TrackPopupMenu on this thread is drawn by `painter` (which must
// outlive it); the call takes the painter over, so menus opened while it
// runs draw as usual.
void SetNextMenuPainter(MenuItemPainter* painter);

}  // namespace platform::ui::detail

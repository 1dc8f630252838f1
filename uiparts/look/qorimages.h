#pragma once
// Bitmaps out of the registered resources (PNG or BMP, optionally cached for
// the life of the library), the menu that holds a command, and the check-box
// image list.
#include "platform/ui/extcmdicon.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/menu.h"
#include "uiparts/drawing/drawobject.h"

// The check-box images of a list: unchecked, checked.
inline constexpr UINT IDI_QOR_CHECKBOX_OFF = 10024;
inline constexpr UINT IDI_QOR_CHECKBOX_ON = 10025;

// The bitmap of resource `id`. A type starting with "PNG" reads it as a
// skin bitmap, any other as a plain bitmap. Uncached: a new bitmap the caller
// owns (null when it cannot be read). Cached: the library keeps it (keyed by
// the id alone, whatever the type) and the caller must not delete it.
CExtBitmap* QorLoadImage(WORD id, const wchar_t* type, BOOL cached);
CExtBitmap* QorLoadPNG(WORD id, BOOL cached);
CExtBitmap* QorLoadBMP(WORD id, BOOL cached);
// The menu (or sub-menu, depth first) that holds the command; null if none.
CMenu* FindMenuItem(CMenu* menu, UINT commandId);
// Appends the unchecked and the checked box images.
void FillImageListCheckboxes(CImageList& list);

// Saves a drawing as a BMP file: the layout as it is, or one object alone at
// the top-left corner (the picture as large as the object's view).
CQorError SaveDrawObjectBitmap(const boost::intrusive_ptr<CDrawObjectLayout>& layout, const CString& path);
CQorError SaveDrawObjectBitmap(const boost::intrusive_ptr<CDrawObject>& object, const CString& path);

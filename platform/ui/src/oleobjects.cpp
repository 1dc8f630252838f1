#include "platform/ui/oleobjects.h"

#include <memory>

#include "gdi/gdiimpl.h"
#include "platform/ui/shell.h"

HANDLE OleDuplicateData(HANDLE source, CLIPFORMAT format, UINT)
{
    using namespace platform::ui::gdi;
    if (format != CF_BITMAP || !source)
        return nullptr;
    ObjRef bitmap = GetObj(static_cast<HGDIOBJ>(source), Kind::Bitmap);
    if (!bitmap || !bitmap->image)
        return nullptr;
    auto copy = std::make_shared<GdiObj>();
    copy->kind = Kind::Bitmap;
    copy->image = std::make_shared<QImage>(bitmap->image->copy());
    copy->bitsPerPixel = bitmap->bitsPerPixel;
    return static_cast<HANDLE>(AddObject(copy));
}

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->tymed == TYMED_GDI && medium->hBitmap)
        ::DeleteObject(medium->hBitmap);
    *medium = STGMEDIUM{};
}

// Image lists over QImages, kept in a table of their own.
#include <QPainter>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "../internal.h"
#include "gdiimpl.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/resources.h"

namespace platform::ui::gdi {

namespace {

struct ImageList {
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    std::vector<QImage> images;  // ARGB32 premultiplied, cx x cy
    COLORREF background = CLR_NONE;
    HBITMAP strip = nullptr;      // all images side by side, made on demand
    HBITMAP stripMask = nullptr;
    CImageList* attached = nullptr;
    std::unique_ptr<CImageList> wrapper;

    ~ImageList() { DropStrip(); }
    void DropStrip()
    {
        if (strip)
            ::DeleteObject(strip);
        if (stripMask)
            ::DeleteObject(stripMask);
        strip = stripMask = nullptr;
    }
};

struct Lists {
    std::mutex mutex;
    std::map<std::uintptr_t, std::shared_ptr<ImageList>> lists;
    std::uintptr_t next = 0x7000000;
};

Lists& AllLists()
{
    static Lists* lists = new Lists;
    return *lists;
}

std::shared_ptr<ImageList> Get(HIMAGELIST h)
{
    Lists& l = AllLists();
    std::lock_guard lock(l.mutex);
    auto it = l.lists.find(reinterpret_cast<std::uintptr_t>(h));
    return it == l.lists.end() ? nullptr : it->second;
}

QImage FitImage(const QImage& in, int cx, int cy)
{
    QImage out(cx, cy, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, in);
    return out;
}

// Splits a strip into images; `transparent(x, y)` says which pixels the mask hides.
template <class F>
int AddStrip(ImageList& list, const QImage& strip, F transparent)
{
    if (strip.isNull())
        return -1;
    int first = static_cast<int>(list.images.size());
    int count = std::max(1, strip.width() / list.cx);
    QImage src = strip.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < count; ++i) {
        QImage part = src.copy(i * list.cx, 0, list.cx, list.cy);
        if (list.flags & ILC_MASK) {
            for (int y = 0; y < part.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int x = 0; x < part.width(); ++x)
                    if (transparent(i * list.cx + x, y))
                        line[x] = 0;
            }
        } else if (!(list.flags & ILC_COLOR32) || !part.hasAlphaChannel()) {
            for (int y = 0; y < part.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int x = 0; x < part.width(); ++x)
                    line[x] |= 0xFF000000u;
            }
        }
        list.images.push_back(FitImage(part, list.cx, list.cy));
    }
    list.DropStrip();
    return first;
}

QImage BitmapImage(HBITMAP bitmap)
{
    ObjRef b = GetObj(bitmap, Kind::Bitmap);
    return b && b->image ? *b->image : QImage();
}

struct DragState {
    QImage image;
    QPoint hotspot;
    HWND lock = nullptr;
    QPoint at;
    bool shown = false;
    bool dragging = false;
};

DragState& Drag()
{
    static DragState state;
    return state;
}

}  // namespace

}  // namespace platform::ui::gdi

using namespace platform::ui::gdi;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return nullptr;
    auto list = std::make_shared<ImageList>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    Lists& l = AllLists();
    std::lock_guard lock(l.mutex);
    std::uintptr_t id = l.next;
    l.next += 4;
    l.lists.emplace(id, std::move(list));
    return reinterpret_cast<HIMAGELIST>(id);
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    std::shared_ptr<ImageList> removed;
    {
        Lists& l = AllLists();
        std::lock_guard lock(l.mutex);
        auto it = l.lists.find(reinterpret_cast<std::uintptr_t>(list));
        if (it == l.lists.end())
            return FALSE;
        removed = std::move(it->second);
        l.lists.erase(it);
    }
    if (removed->wrapper)
        removed->wrapper->m_hImageList = nullptr;
    if (removed->attached)
        removed->attached->m_hImageList = nullptr;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    auto l = Get(list);
    return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count)
{
    auto l = Get(list);
    if (!l || count > 100000)
        return FALSE;
    QImage blank(l->cx, l->cy, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    l->images.resize(count, blank);
    l->DropStrip();
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    auto l = Get(list);
    if (!l)
        return -1;
    QImage src = BitmapImage(image);
    QImage m = BitmapImage(mask);
    if (m.isNull())
        return AddStrip(*l, src, [](int, int) { return false; });
    return AddStrip(*l, src, [&m](int x, int y) {
        // A set (white) mask bit hides the pixel.
        return m.rect().contains(x, y) && (m.pixel(x, y) & 0xFFFFFF) != 0;
    });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask)
{
    auto l = Get(list);
    if (!l)
        return -1;
    QImage src = BitmapImage(image);
    if (src.isNull())
        return -1;
    if (mask == CLR_DEFAULT)
        mask = ColorRef(src.pixel(0, 0));
    QRgb key = Color(mask).rgb() & 0xFFFFFF;
    QImage rgb = src.convertToFormat(QImage::Format_ARGB32);
    return AddStrip(*l, src, [&rgb, key](int x, int y) { return (rgb.pixel(x, y) & 0xFFFFFF) == key; });
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon)
{
    auto l = Get(list);
    QImage img = BitmapImage(reinterpret_cast<HBITMAP>(icon));
    if (!l || img.isNull())
        return -1;
    QImage fitted = img.size() == QSize(l->cx, l->cy)
                        ? img.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        : img.scaled(l->cx, l->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    l->DropStrip();
    if (index < 0) {
        l->images.push_back(fitted);
        return static_cast<int>(l->images.size()) - 1;
    }
    if (index >= static_cast<int>(l->images.size()))
        return -1;
    l->images[static_cast<std::size_t>(index)] = fitted;
    return index;
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    auto l = Get(list);
    if (!l || index < 0 || index >= static_cast<int>(l->images.size()))
        return FALSE;
    ImageList scratch;
    scratch.cx = l->cx;
    scratch.cy = l->cy;
    scratch.flags = l->flags;
    QImage src = BitmapImage(image);
    QImage m = BitmapImage(mask);
    int added = AddStrip(scratch, src, [&m](int x, int y) {
        return !m.isNull() && m.rect().contains(x, y) && (m.pixel(x, y) & 0xFFFFFF) != 0;
    });
    if (added < 0 || scratch.images.empty())
        return FALSE;
    l->images[static_cast<std::size_t>(index)] = scratch.images.front();
    l->DropStrip();
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    auto l = Get(list);
    if (!l)
        return FALSE;
    if (index == -1) {
        l->images.clear();
    } else {
        if (index < 0 || index >= static_cast<int>(l->images.size()))
            return FALSE;
        l->images.erase(l->images.begin() + index);
    }
    l->DropStrip();
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style)
{
    auto l = Get(list);
    DcRef d = GetDc(dc);
    if (!l || !d || index < 0 || index >= static_cast<int>(l->images.size()))
        return FALSE;
    const QImage& img = l->images[static_cast<std::size_t>(index)];
    int w = dx > 0 ? dx : l->cx;
    int h = dy > 0 ? dy : l->cy;
    Paint p(*d, R2_COPYPEN);
    if (!p)
        return TRUE;
    QRect target(x, y, w, h);
    if (style & ILD_MASK) {
        QImage mask(img.size(), QImage::Format_RGB32);
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
                mask.setPixel(xx, yy, qAlpha(img.pixel(xx, yy)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        p->drawImage(target, mask, QRect(0, 0, w, h));
        return TRUE;
    }
    if (background == CLR_DEFAULT)
        background = l->background;
    if (background != CLR_NONE && !(style & ILD_TRANSPARENT))
        p->fillRect(target, Color(background));
    p->drawImage(target, img, QRect(0, 0, w, h));
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        COLORREF blend = foreground == CLR_DEFAULT || foreground == CLR_NONE ? ::GetSysColor(COLOR_HIGHLIGHT) : foreground;
        QImage tint = img.copy(0, 0, w, h);
        QPainter tp(&tint);
        tp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor c = Color(blend);
        c.setAlphaF((style & ILD_BLEND50) ? 0.5 : 0.25);
        tp.fillRect(tint.rect(), c);
        tp.end();
        p->drawImage(target.topLeft(), tint);
    }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT)
{
    auto l = Get(list);
    if (!l || index < 0 || index >= static_cast<int>(l->images.size()))
        return nullptr;
    auto o = std::make_shared<GdiObj>();
    o->kind = Kind::Bitmap;
    o->image = std::make_shared<QImage>(l->images[static_cast<std::size_t>(index)]);
    return reinterpret_cast<HICON>(AddObject(o));
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    auto l = Get(list);
    if (!l)
        return FALSE;
    if (cx)
        *cx = l->cx;
    if (cy)
        *cy = l->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy)
{
    auto l = Get(list);
    if (!l || cx <= 0 || cy <= 0)
        return FALSE;
    l->cx = cx;
    l->cy = cy;
    l->images.clear();  // as Windows does: the images go
    l->DropStrip();
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color)
{
    auto l = Get(list);
    if (!l)
        return CLR_NONE;
    return std::exchange(l->background, color);
}

COLORREF ImageList_GetBkColor(HIMAGELIST list)
{
    auto l = Get(list);
    return l ? l->background : CLR_NONE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info)
{
    auto l = Get(list);
    if (!l || !info || index < 0 || index >= static_cast<int>(l->images.size()))
        return FALSE;
    if (!l->strip) {
        int n = static_cast<int>(l->images.size());
        l->strip = ::CreateBitmap(l->cx * n, l->cy, 1, 32, nullptr);
        l->stripMask = ::CreateBitmap(l->cx * n, l->cy, 1, 1, nullptr);
        ObjRef s = GetObj(l->strip, Kind::Bitmap);
        ObjRef m = GetObj(l->stripMask, Kind::Bitmap);
        QPainter ps(s->image.get());
        ps.setCompositionMode(QPainter::CompositionMode_Source);
        for (int i = 0; i < n; ++i)
            ps.drawImage(i * l->cx, 0, l->images[static_cast<std::size_t>(i)]);
        ps.end();
        for (int i = 0; i < n; ++i) {
            const QImage& img = l->images[static_cast<std::size_t>(i)];
            for (int y = 0; y < l->cy; ++y)
                for (int x = 0; x < l->cx; ++x)
                    m->image->setPixel(i * l->cx + x, y, qAlpha(img.pixel(x, y)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    info->hbmImage = l->strip;
    info->hbmMask = (l->flags & ILC_MASK) ? l->stripMask : nullptr;
    info->rcImage = RECT{index * l->cx, 0, (index + 1) * l->cx, l->cy};
    return TRUE;
}

HIMAGELIST ImageList_LoadBitmap(HINSTANCE, UINT bitmapId, int cx, int grow, COLORREF mask)
{
    const platform::ui::BitmapResource* res = platform::ui::FindBitmap(bitmapId);
    if (!res || !res->pixels || res->width <= 0 || res->height <= 0 || cx <= 0)
        return nullptr;
    HIMAGELIST list = ImageList_Create(cx, res->height, ILC_COLOR32 | (mask != CLR_NONE ? ILC_MASK : 0), 0, grow);
    HBITMAP bitmap = ::CreateCompatibleBitmap(nullptr, res->width, res->height);
    *GetObj(bitmap, Kind::Bitmap)->image =
        QImage(reinterpret_cast<const uchar*>(res->pixels), res->width, res->height, res->width * 4, QImage::Format_ARGB32)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (mask != CLR_NONE)
        ImageList_AddMasked(list, bitmap, mask);
    else
        ImageList_Add(list, bitmap, nullptr);
    ::DeleteObject(bitmap);
    return list;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list)
{
    auto l = Get(list);
    if (!l)
        return nullptr;
    HIMAGELIST copy = ImageList_Create(l->cx, l->cy, l->flags, 0, 0);
    auto c = Get(copy);
    c->images = l->images;
    c->background = l->background;
    return copy;
}

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int dxHotspot, int dyHotspot)
{
    auto l = Get(list);
    if (!l || index < 0 || index >= static_cast<int>(l->images.size()))
        return FALSE;
    DragState& d = Drag();
    d.image = l->images[static_cast<std::size_t>(index)];
    d.hotspot = QPoint(dxHotspot, dyHotspot);
    d.dragging = true;
    return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y)
{
    DragState& d = Drag();
    if (!d.dragging)
        return FALSE;
    d.lock = lock;
    d.at = QPoint(x, y);
    d.shown = true;
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y)
{
    DragState& d = Drag();
    if (!d.dragging)
        return FALSE;
    d.at = QPoint(x, y);
    return TRUE;
}

BOOL ImageList_DragLeave(HWND)
{
    Drag().shown = false;
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show)
{
    Drag().shown = show != FALSE;
    return TRUE;
}

void ImageList_EndDrag() { Drag() = DragState{}; }

// --- CImageList
IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::~CImageList()
{
    if (m_hImageList && m_owns)
        DeleteImageList();
}

namespace platform::ui {
HIMAGELIST SafeImageList(const CImageList* list) { return list ? list->m_hImageList : nullptr; }
}  // namespace platform::ui

CImageList::operator HIMAGELIST() const { return platform::ui::SafeImageList(this); }
HIMAGELIST CImageList::GetSafeHandle() const { return platform::ui::SafeImageList(this); }

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    auto l = Get(hImageList);
    if (!l)
        return nullptr;
    if (l->attached)
        return l->attached;
    if (!l->wrapper) {
        l->wrapper = std::make_unique<CImageList>();
        l->wrapper->m_hImageList = hImageList;
        l->wrapper->m_owns = false;
    }
    return l->wrapper.get();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Attach(ImageList_LoadBitmap(nullptr, nBitmapID, cx, nGrow, crMask));
}

BOOL CImageList::Create(CImageList* pImageList)
{
    return pImageList ? Attach(ImageList_Duplicate(pImageList->m_hImageList)) : FALSE;
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    auto l = Get(hImageList);
    if (!l || m_hImageList)
        return FALSE;
    m_hImageList = hImageList;
    m_owns = true;
    l->attached = this;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    if (auto l = Get(h); l && l->attached == this)
        l->attached = nullptr;
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    return ImageList_Destroy(Detach());
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, pbmImage ? pbmImage->m_hObject : nullptr, pbmMask ? pbmMask->m_hObject : nullptr);
}
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, pbmImage ? pbmImage->m_hObject : nullptr, crMask);
}
int CImageList::Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, pbmImage ? pbmImage->m_hObject : nullptr,
                             pbmMask ? pbmMask->m_hObject : nullptr);
}
int CImageList::Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
BOOL CImageList::Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return ImageList_Draw(m_hImageList, nImage, pDC ? pDC->m_hDC : nullptr, pt.x, pt.y, nStyle);
}
BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle)
{
    return ImageList_DrawEx(m_hImageList, nImage, pDC ? pDC->m_hDC : nullptr, pt.x, pt.y, sz.cx, sz.cy, clrBk, clrFg,
                            nStyle);
}
HICON CImageList::ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, 0); }
BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}
COLORREF CImageList::SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
}
BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point) { return ImageList_DragEnter(pWndLock->GetSafeHwnd(), point.x, point.y); }
BOOL CImageList::DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
BOOL CImageList::DragLeave(CWnd* pWndLock) { return ImageList_DragLeave(pWndLock->GetSafeHwnd()); }
BOOL CImageList::DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
void CImageList::EndDrag() { ImageList_EndDrag(); }

#include "uiparts/drawing/drawobject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/lasterror.h"

namespace {

long Trunc(double v) { return static_cast<long>(std::trunc(v)); }

bool Contains(const CDrawObjectArray& list, const CDrawObject* object)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i].get() == object)
            return true;
    return false;
}

}  // namespace

// --- dirty rectangles

void CRectCollection::AddRect(CRect rect)
{
    rect.NormalizeRect();
    rect.right += 1;
    rect.bottom += 1;
    if (rect.IsRectEmpty())
        return;
    INT_PTR best = -1;
    long bestArea = -1;
    for (INT_PTR i = 0; i < m_rects.GetSize(); ++i) {
        CRect overlap;
        if (!overlap.IntersectRect(&m_rects[i], &rect))
            continue;
        if (overlap == rect)
            return;
        if (overlap == m_rects[i]) {
            m_rects[i] = rect;
            return;
        }
        const long area = overlap.Width() * overlap.Height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (best >= 0) {
        CRect merged;
        merged.UnionRect(&m_rects[best], &rect);
        merged.NormalizeRect();
        m_rects[best] = merged;
        return;
    }
    m_rects.Add(rect);
}

// --- draw objects

CDrawObject::CDrawObject(const boost::intrusive_ptr<CDisplayContext>& context) : m_context(context) {}

CDrawObject::~CDrawObject() = default;

void CDrawObject::DrawRect(CDC* dc, const CRect& clip)
{
    CRect view = GetObjectViewRect();
    view.NormalizeRect();
    view.InflateRect(1, 1);
    CRect overlap;
    if (overlap.IntersectRect(&view, &clip))
        Draw(dc);
}

CString CDrawObject::GetViewYInfo(double viewY) const
{
    CString text;
    text.Format(L"%.02f", m_context ? m_context->ViewToSourceY(viewY) : 0.0);
    return text;
}

CDrawObjectPtr CDrawObject::GetObjFromViewPoint(CPoint, int) { return nullptr; }

CDrawObjectPtr CDrawObject::GetObjFromSourcePoint(CDoublePoint point, int flags)
{
    return GetObjFromViewPoint(CPoint(Trunc(SourceToViewX(point.x)), Trunc(SourceToViewY(point.y))), flags);
}

int CDrawObject::GetListObjFromSourceRect(CDoubleRect rect, CDrawObjectArray& out)
{
    CDoubleRect overlap;
    if (!overlap.IntersectRect(rect, GetObjectRect()))
        return 0;
    out.Add(this);
    return 1;
}

int CDrawObject::HitTest(CDoublePoint point) { return GetObjectRect().PtInRect(point) ? -1 : 0; }

int CDrawObject::HighlightObjects(const CDrawObjectArray& objects, int part, CDrawObjectArray& changed)
{
    if (Contains(objects, this))
        return SetHighlightPart(part, changed) ? 1 : 0;
    return SetHighlightPart(0, changed) ? 1 : 0;
}

int CDrawObject::SetHighlightPart(int part, CDrawObjectArray& changed)
{
    if (part == m_nHighlight)
        return 0;
    m_nHighlight = part;
    changed.Add(this);
    return 1;
}

CString CDrawObject::GetTextFromViewPoint(CPoint point)
{
    CDrawObjectPtr hit = GetObjFromViewPoint(point, 0);
    return hit ? hit->GetObjectDescription() : CString();
}

int CDrawObject::SelectObjectFromViewPoint(CPoint point, int flags)
{
    const int r = SetSelected(0);
    CDrawObjectPtr hit = GetObjFromViewPoint(point, flags);
    return hit ? (r | hit->SetSelected(1)) : r;
}

int CDrawObject::SetSelected(int selected, CRectCollection& dirty)
{
    if (!SetSelected(selected))
        return 0;
    dirty.AddRect(GetObjectViewRect());
    return 1;
}

int CDrawObject::SelectByDescription(const CString& text)
{
    return SetSelected(!text.IsEmpty() && m_description.Find(text) >= 0 ? 1 : 0);
}

CRect CDrawObject::GetObjectViewRect() const
{
    CDoubleRect r = GetObjectRect();
    if (m_context)
        m_context->SourceToViewRect(r);
    CRect view(Trunc(r.left + 0.5), Trunc(r.top + 0.5), Trunc(r.right + 0.5), Trunc(r.bottom + 0.5));
    view.NormalizeRect();
    return view;
}

// --- layouts

CDrawObjectLayout::CDrawObjectLayoutData::CDrawObjectLayoutData(const CDrawObjectPtr& object, int x, int y)
    : m_object(object), m_x(x), m_y(y)
{
}

CDrawObjectLayout::CDrawObjectLayoutData::~CDrawObjectLayoutData()
{
    if (m_object && m_object->GetDisplayContext() && m_hasSaved)
        *m_object->GetDisplayContext() = m_saved;
}

CDrawObjectLayout::~CDrawObjectLayout() { m_items.RemoveAll(); }

void CDrawObjectLayout::AddDrawObject(const CDrawObjectPtr& object, int x, int y, int fullWidth, int fullHeight)
{
    if (!object)
        return;
    boost::intrusive_ptr<CDrawObjectLayoutData> item(new CDrawObjectLayoutData(object, x, y));
    if (const auto& c = object->GetDisplayContext()) {
        item->m_saved = *c;
        item->m_hasSaved = true;
        c->SetZoomFactorX(1);
        c->SetZoomFactorY(1);
        int width = c->GetViewSize().cx;
        int height = c->GetViewSize().cy;
        if (fullWidth)
            width = c->GetAutoAdjustZoomX() ? c->GetViewPosition().x + c->GetViewSize().cx
                                            : static_cast<int>(c->GetPatternSizeX());
        if (fullHeight)
            height = c->GetAutoAdjustZoomY() ? c->GetViewPosition().y + c->GetViewSize().cy
                                             : static_cast<int>(c->GetPatternSizeY());
        c->SetViewSize(width, height);
        c->SetViewPosition(CPoint(0, 0));
    }
    m_items.Add(item);
}

void CDrawObjectLayout::DrawRect(CDC* dc, const CRect& clip)
{
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
        CDrawObjectLayoutData* item = m_items[i].get();
        if (!item->m_object)
            continue;
        const CPoint origin = dc->GetViewportOrg();
        dc->SetViewportOrg(origin.x + item->m_x, origin.y + item->m_y);
        if (item->m_object->GetDisplayContext()) {
            CRect moved(clip);
            moved.OffsetRect(-item->m_x, -item->m_y);
            item->m_object->DrawRect(dc, moved);
        } else {
            item->m_object->Draw(dc);
        }
        dc->SetViewportOrg(origin);
    }
}

// --- saving a layout as a bitmap

CDrawObjectSaver::~CDrawObjectSaver() = default;

CQorError CDrawObjectSaver::Save(const wchar_t* path)
{
    if (!m_layout)
        return CQorError(static_cast<DWORD>(5023));
    const int width = m_layout->GetPatternSize().cx;
    const int height = m_layout->GetPatternSize().cy;
    if (width <= 0 || height <= 0)
        return CQorError(static_cast<DWORD>(E_INVALIDARG));
    HDC screen = ::GetDC(nullptr);
    CDC mem;
    if (!mem.CreateCompatibleDC(nullptr)) {
        ::ReleaseDC(nullptr, screen);
        return CQorError(static_cast<DWORD>(::GetLastError()));
    }
    // The largest band the system grants, halving down to 2 rows.
    int band = height;
    HBITMAP bitmap = nullptr;
    while (band >= 2 && (bitmap = ::CreateCompatibleBitmap(screen, width, band)) == nullptr)
        band = static_cast<int>(std::trunc(band * 0.5 + 0.5));
    if (bitmap == nullptr && band < 2)
        bitmap = ::CreateCompatibleBitmap(screen, width, band = 1);
    ::ReleaseDC(nullptr, screen);
    if (bitmap == nullptr)
        return CQorError(static_cast<DWORD>(E_OUTOFMEMORY));

    const int bits = 32;
    const DWORD stride = ((static_cast<DWORD>(width) * bits + 31) / 32) * 4;
    BITMAPINFOHEADER info{};
    info.biSize = 40;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = bits;
    info.biCompression = BI_RGB;
    info.biSizeImage = stride * static_cast<DWORD>(height);
    info.biXPelsPerMeter = info.biYPelsPerMeter = 3780;
    std::vector<BYTE> header(14, 0);
    const DWORD offset = 14 + 40;
    const DWORD fileSize = offset + info.biSizeImage;
    header[0] = 'B';
    header[1] = 'M';
    for (int k = 0; k < 4; ++k) {
        header[2 + k] = static_cast<BYTE>(fileSize >> (8 * k));
        header[10 + k] = static_cast<BYTE>(offset >> (8 * k));
    }

    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
        ::DeleteObject(bitmap);
        return CQorError(static_cast<DWORD>(::GetLastError()));
    }
    CQorError result;
    HGDIOBJ previous = ::SelectObject(mem.GetSafeHdc(), bitmap);
    try {
        file.Write(header.data(), static_cast<UINT>(header.size()));
        file.Write(&info, 40);
        std::vector<BYTE> rows(stride * static_cast<size_t>(band));
        // Bottom band first: the file's rows run bottom-up.
        for (int bottom = height; bottom > 0 && result.IsSuccess(); bottom -= band) {
            const int top = std::max(0, bottom - band);
            const int rowsHere = bottom - top;
            // Picture row bottom - 1 lands on the bitmap's last row, so a
            // short last band still reads back from the bottom up.
            mem.SetViewportOrg(0, -(bottom - band));
            CRect area(0, top, width, bottom);
            mem.FillSolidRect(&area, RGB(200, 200, 200));
            m_layout->DrawRect(&mem, area);
            mem.SetViewportOrg(0, 0);
            BITMAPINFO bi{};
            bi.bmiHeader = info;
            bi.bmiHeader.biHeight = band;
            bi.bmiHeader.biSizeImage = stride * static_cast<DWORD>(band);
            if (::GetDIBits(mem.GetSafeHdc(), bitmap, 0, static_cast<UINT>(band), rows.data(), &bi, DIB_RGB_COLORS) ==
                0) {
                result = CQorError(static_cast<DWORD>(::GetLastError() ? ::GetLastError() : ERROR_GEN_FAILURE));
                break;
            }
            // The band's own rows are its lowest ones (bottom-up buffer).
            file.Write(rows.data(), static_cast<UINT>(stride * static_cast<DWORD>(rowsHere)));
        }
    } catch (CException* e) {
        e->Delete();
        result = CQorError(static_cast<DWORD>(ERROR_WRITE_FAULT));
    }
    ::SelectObject(mem.GetSafeHdc(), previous);
    ::DeleteObject(bitmap);
    file.Close();
    if (result.IsFailed())
        CFile::Remove(path);
    return result;
}

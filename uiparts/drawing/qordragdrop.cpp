#include "uiparts/drawing/qordragdrop.h"

BOOL CQorDropTarget::Register(CWnd* wnd, CQorDragDrop* handler)
{
    m_pHandler = handler;
    return COleDropTarget::Register(wnd);
}

DROPEFFECT CQorDropTarget::OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint point)
{
    return m_pHandler ? m_pHandler->OnDragEnter(data, keys, point) : DROPEFFECT_NONE;
}

DROPEFFECT CQorDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint point)
{
    return m_pHandler ? m_pHandler->OnDragOver(data, keys, point) : DROPEFFECT_NONE;
}

void CQorDropTarget::OnDragLeave(CWnd*)
{
    if (m_pHandler)
        m_pHandler->OnDragLeave();
}

BOOL CQorDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    return m_pHandler ? m_pHandler->OnDrop(data, effect, point) : FALSE;
}

DROPEFFECT CQorDropTarget::OnDropEx(CWnd*, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                    CPoint point)
{
    return m_pHandler ? m_pHandler->OnDropEx(data, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}

DROPEFFECT CQorDropTarget::OnDragScroll(CWnd*, DWORD keys, CPoint point)
{
    return m_pHandler ? m_pHandler->OnDragScroll(keys, point) : DROPEFFECT_NONE;
}

HBITMAP GetImage(CImageList& list, int index, DWORD background)
{
    IMAGEINFO info{};
    if (!::ImageList_GetImageInfo(list.GetSafeHandle(), index, &info))
        return nullptr;
    const int w = info.rcImage.right - info.rcImage.left;
    const int h = info.rcImage.bottom - info.rcImage.top;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HDC mem = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (bitmap == nullptr || mem == nullptr) {
        if (bitmap)
            ::DeleteObject(bitmap);
        if (mem)
            ::DeleteDC(mem);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    const COLORREF fill = background == static_cast<DWORD>(-1) ? ::GetSysColor(COLOR_WINDOW) : background;
    CDC dc;
    dc.Attach(mem);
    dc.FillSolidRect(0, 0, w, h, fill);
    dc.Detach();
    ::ImageList_Draw(list.GetSafeHandle(), index, mem, 0, 0, ILD_NORMAL);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    return bitmap;
}

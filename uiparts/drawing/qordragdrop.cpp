#include "uiparts/drawing/qordragdrop.h"

#include "platform/ui/richedit.h"
#include "platform/ui/shell.h"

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

CQorImageDataObject::~CQorImageDataObject() = default;

HRESULT CQorImageDataObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IDataObject) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
}

ULONG CQorImageDataObject::AddRef() { return ++m_nRefCount; }

ULONG CQorImageDataObject::Release()
{
    if (--m_nRefCount > 0)
        return m_nRefCount;
    if (m_bRelease)
        ::ReleaseStgMedium(&m_stgmed);
    delete this;
    return 0;
}

HRESULT CQorImageDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL)
{
    if (format)
        m_format = *format;
    if (medium)
        m_stgmed = *medium;
    return S_OK;
}

HRESULT CQorImageDataObject::GetData(FORMATETC*, STGMEDIUM* medium)
{
    if (!medium)
        return E_POINTER;
    HANDLE copy = ::OleDuplicateData(m_stgmed.hBitmap, CF_BITMAP, 0);
    if (!copy)
        return E_HANDLE;
    medium->tymed = TYMED_GDI;
    medium->hBitmap = static_cast<HBITMAP>(copy);
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

void CQorImageDataObject::InsertBitmap(IRichEditOle* richEdit, HBITMAP bitmap)
{
    if (!richEdit || !bitmap)
        return;
    IDataObject* data = nullptr;
    (new CQorImageDataObject)->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));
    FORMATETC format;
    format.cfFormat = CF_BITMAP;
    format.dwAspect = DVASPECT_CONTENT;
    format.lindex = -1;
    format.tymed = TYMED_GDI;
    STGMEDIUM medium;
    medium.tymed = TYMED_GDI;
    medium.hBitmap = bitmap;
    data->SetData(&format, &medium, TRUE);
    // The control makes its static picture from the data: a copy, so the
    // data object can go now.
    richEdit->InsertStaticPicture(data, &format);
    data->Release();
}

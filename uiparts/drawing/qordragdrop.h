#pragma once
// Drop targets for any window class: derive from CQorDragDrop, override
// the callbacks wanted and Register the window. Also the rendering of one
// image of an image list into a new bitmap, and a data object holding one
// bitmap through which a bitmap goes into a rich edit as a picture.
#include "platform/ui/dragdrop.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/oleobjects.h"

struct IRichEditOle;

class CQorDragDrop;

class CQorDropTarget : public COleDropTarget
{
public:
    BOOL Register(CWnd* wnd, CQorDragDrop* handler);
    void Revoke() override { COleDropTarget::Revoke(); }
    BOOL IsRegistered() const { return m_pHandler != nullptr; }

    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* wnd, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;
    DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keys, CPoint point) override;

private:
    CQorDragDrop* m_pHandler = nullptr;
};

class CQorDragDrop
{
public:
    CQorDragDrop() = default;
    CQorDragDrop(const CQorDragDrop&) = delete;
    CQorDragDrop& operator=(const CQorDragDrop&) = delete;
    virtual ~CQorDragDrop() = default;

    virtual BOOL Register(CWnd* wnd) { return m_target.Register(wnd, this); }
    virtual void Revoke() { m_target.Revoke(); }
    virtual BOOL IsRegistered() const { return m_target.IsRegistered(); }
    virtual DROPEFFECT OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
    virtual void OnDragLeave() {}
    virtual DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
    virtual DROPEFFECT OnDragScroll(DWORD, CPoint) { return DROPEFFECT_NONE; }
    virtual BOOL OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
    // -1 makes the framework call OnDrop instead.
    virtual DROPEFFECT OnDropEx(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
    {
        return static_cast<DROPEFFECT>(-1);
    }

private:
    CQorDropTarget m_target;
};

// One image of the list on a background ((DWORD)-1: the window colour), as
// a new bitmap the caller owns; null for an index the list does not know.
HBITMAP GetImage(CImageList& list, int index, DWORD background);

// One bitmap as a data object. Made with no reference; the last Release
// deletes it. SetData keeps the format and medium but not the release flag,
// so the bitmap stays the caller's; GetData hands out a copy of it.
class CQorImageDataObject : public IDataObject
{
public:
    CQorImageDataObject() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    // The bitmap as a static picture at the rich edit's selection; nothing
    // for a null argument. The caller keeps the bitmap.
    static void InsertBitmap(IRichEditOle* richEdit, HBITMAP bitmap);

private:
    ~CQorImageDataObject() override;

    ULONG m_nRefCount = 0;
    int m_bRelease = 0;
    STGMEDIUM m_stgmed;
    FORMATETC m_format;
};

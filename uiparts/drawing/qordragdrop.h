#pragma once
// Drop targets for any window class: derive from CQorDragDrop, override
// the callbacks wanted and Register the window. Also the rendering of one
// image of an image list into a new bitmap.
#include "platform/ui/dragdrop.h"
#include "platform/ui/imagelist.h"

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

#pragma once
// OLE drag and drop in MFC's shape over Qt's. A COleDataSource gathers
// blocks by clipboard format and DoDragDrop runs a QDrag with them; a
// registered COleDropTarget turns Qt's drag events on its window into
// OnDragEnter/OnDragOver/OnDragLeave/OnDrop with a COleDataObject over the
// dragged data. Formats map to MIME types as on the clipboard (shell.h).
#include <memory>
#include <vector>

#include "platform/ui/wnd.h"

class QMimeData;
class QString;

using SCODE = LONG;
inline constexpr SCODE DRAGDROP_S_DROP = 0x00040100;
inline constexpr SCODE DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr SCODE DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;

using CLIPFORMAT = WORD;
using DROPEFFECT = DWORD;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;
inline constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000u;

// The data of a drag (or of the clipboard) as the receiver sees it.
class COleDataObject {
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Reads the clipboard.
    BOOL AttachClipboard();
    void Release();
    BOOL IsDataAvailable(CLIPFORMAT cfFormat) const;
    // A new block with the data (the caller frees it), null when absent.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat) const;
    // The formats offered, in order.
    std::vector<CLIPFORMAT> GetFormats() const;

    // The layer's side: reads `data` (not owned) until Release.
    void AttachMime(const QMimeData* data);

private:
    const QMimeData* m_data = nullptr;
};

class COleDropSource : public CCmdTarget {
public:
    // Whether the drag goes on; the default ends it when Escape is pressed.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    virtual BOOL OnBeginDrag(CWnd* pWnd);
};

class COleDataSource : public CCmdTarget {
public:
    COleDataSource();
    ~COleDataSource() override;

    // Takes the block (freed by the source).
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal);
    void CacheData(CLIPFORMAT cfFormat, const void* data, SIZE_T size);
    void Empty();
    // Runs the drag with the cached data; the effect the target chose, or
    // DROPEFFECT_NONE when it was cancelled or refused.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);
    // Puts the cached data on the clipboard.
    void SetClipboard();

    // The layer's side: the cached data as Qt's (a new object).
    QMimeData* MakeMimeData() const;

private:
    struct Entry {
        CLIPFORMAT format;
        std::vector<BYTE> bytes;
    };
    std::vector<Entry> m_entries;
};

class COleDropTarget : public CCmdTarget {
public:
    COleDropTarget();
    ~COleDropTarget() override;

    // Accepts drops on the window (and the parts of it that take input).
    BOOL Register(CWnd* pWnd);
    virtual void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // -1: not handled here, OnDrop is called.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                CPoint point);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    HWND m_hWnd = nullptr;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

// The MIME type that stands for a clipboard format (empty when unknown).
namespace platform::ui {
QString MimeTypeOfFormat(CLIPFORMAT format);
}

// --- files dropped on a window
// A window with WS_EX_ACCEPTFILES (CWnd::DragAcceptFiles) gets the local
// files dropped on it as WM_DROPFILES, wParam an HDROP. The receiver ends
// it with DragFinish; a window that does not handle the message leaves it
// to DefWindowProc, which ends it. Ending one twice does no harm.
using HDROP = HANDLE;
// The file at the index (0xFFFFFFFF: how many files); with a null buffer
// the length of the name, else the characters copied (at most count - 1).
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT count);
inline UINT DragQueryFile(HDROP drop, UINT index, LPWSTR file, UINT count)
{
    return DragQueryFileW(drop, index, file, count);
}
// Where the files were dropped, in the window's client coordinates; TRUE
// when that lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);


#pragma once
// The kit's print preview for windows that print themselves (report lists):
// the window draws each page once into a page metafile held by a cache; the
// preview host window shows the cached pages and prints them, and printing
// without a preview plays them onto the printer.
//
// CExtPPVW<Base> adds the printing mix-in (CExtPPVW_Printable) to a window
// class. The window overrides OnPreparePrinting to fill the cache: it calls
// the kit's OnPreparePrinting first (the print dialog, or the default
// printer for a preview), then for each page records a metafile on the
// printer DC (CMetaFileDC::CreateEnhanced, OnPrepareDC, drawing,
// CloseEnhanced) and hands it to MetafileCache_SetAt, between
// OnPreparePrinting_Begin and OnPreparePrinting_End.
//
// Pages are laid out in screen pixels: OnPrepareDC maps them onto the
// printer page inside the page margins.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/print.h"
#include "platform/ui/wnd.h"

// --- metafiles: drawing recorded for playing back later at any size
struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;
struct HMETAFILE__;
using HMETAFILE = HMETAFILE__*;

// Draws the metafile scaled from its frame into the rectangle (logical
// units of the DC); one without a frame keeps its size at the rectangle's
// top-left corner.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hemf, const RECT* lprect);
// Draws a classic metafile at its recorded size from the DC's origin.
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf);
BOOL DeleteEnhMetaFile(HENHMETAFILE hemf);
BOOL DeleteMetaFile(HMETAFILE hmf);
// Reads an enhanced metafile written by CMetaFileDC::CreateEnhanced with a
// file name; null when the file is missing or not one.
HENHMETAFILE GetEnhMetaFileW(LPCWSTR lpszFileName);
inline HENHMETAFILE GetEnhMetaFile(LPCWSTR lpszFileName) { return GetEnhMetaFileW(lpszFileName); }
// The frame of an enhanced metafile in hundredths of a millimetre.
BOOL GetEnhMetaFileFrame(HENHMETAFILE hemf, LPRECT lpFrame);

// A DC that records what is drawn on it. The attribute DC (the reference
// DC of CreateEnhanced, or one set with SetAttribDC) answers questions
// about the device, such as its resolution.
class CMetaFileDC : public CDC {
    DECLARE_DYNAMIC(CMetaFileDC)
public:
    CMetaFileDC();
    ~CMetaFileDC() override;

    // A classic metafile, in memory or (with a name) written to a file on Close.
    BOOL Create(LPCWSTR lpszFilename = nullptr);
    // An enhanced metafile for pages of pDCRef (null: the screen); lpBounds
    // is the frame in hundredths of a millimetre (null: fitted to what is
    // drawn). With a file name it is written there on CloseEnhanced.
    BOOL CreateEnhanced(CDC* pDCRef, LPCWSTR lpszFileName, LPCRECT lpBounds, LPCWSTR lpszDescription);
    void SetAttribDC(HDC hDC);
    // A metafile recorded without a frame takes the page of a printer
    // attribute DC as its frame.
    HMETAFILE Close();
    HENHMETAFILE CloseEnhanced();

private:
    struct Recording;
    std::unique_ptr<Recording> m_recording;
};

// --- the kit's printing mix-in
class CExtPPVW_HostWnd;

// Page metafiles by page number (0 first), in memory or as files in a
// private folder of the temporary directory.
class CExtPPVW_MetafileCache {
public:
    CExtPPVW_MetafileCache();
    virtual ~CExtPPVW_MetafileCache();
    CExtPPVW_MetafileCache(const CExtPPVW_MetafileCache&) = delete;
    CExtPPVW_MetafileCache& operator=(const CExtPPVW_MetafileCache&) = delete;

    // Empties the cache and makes room for nPageCount pages; false when the
    // count is 0 or above the limit, or the folder for pages on disk cannot
    // be made.
    virtual bool MetafileCache_Init(UINT nPageCount);
    // Whether pages are kept as files (set before MetafileCache_Init).
    bool MetafileCache_DiskModeGet() const { return m_bDiskMode; }
    void MetafileCache_DiskModeSet(bool bDiskMode) { m_bDiskMode = bDiskMode; }
    // The file a page is to be recorded in when the cache works on disk;
    // empty otherwise.
    CString MetafileCache_GetFileName(UINT nPage) const;
    // Takes the page over (the cache deletes the metafile); on disk only the
    // file is kept. False for a page outside the count or no metafile.
    virtual bool MetafileCache_SetAt(UINT nPage, HENHMETAFILE hEMF, LPCWSTR strFileName = nullptr);
    virtual bool MetafileCache_SetAt(UINT nPage, HMETAFILE hMF, LPCWSTR strFileName = nullptr);
    // All pages are in (or, with bSuccess false, preparation gave up).
    virtual void MetafileCache_InitComplete(bool bSuccess);
    bool MetafileCache_IsComplete() const { return m_bComplete; }
    UINT MetafileCache_GetCount() const { return static_cast<UINT>(m_pages.size()); }
    // The page's metafile, owned by the cache (read from disk when needed);
    // null for a missing page.
    HENHMETAFILE MetafileCache_GetAt(UINT nPage);
    // Deletes the pages and their files.
    virtual void MetafileCache_Clean();

    // The most pages a cache holds.
    static constexpr UINT g_nMaxPageCount = 65535;

private:
    struct Page {
        HENHMETAFILE hEMF = nullptr;
        std::wstring file;
    };
    std::vector<Page> m_pages;
    std::wstring m_folder;
    bool m_bDiskMode = false;
    bool m_bComplete = false;
};

class CExtPPVW_Printable : public CExtPPVW_MetafileCache {
public:
    CExtPPVW_Printable();
    ~CExtPPVW_Printable() override;

    // The window that prints (the CExtPPVW<Base> itself).
    virtual CWnd* OnGetPrintableWnd() = 0;

    // Prints (false) or opens the preview host window (true). False when
    // preparation failed or a preview is already open.
    virtual bool DoPrintPreview(bool bPreviewMode = true);
    bool IsPrintPreviewMode() const { return m_pWndPP != nullptr; }
    CExtPPVW_HostWnd* GetPrintPreviewHostWnd() const { return m_pWndPP; }

    // The print dialog (printing) or the default printer (preview): the
    // printer DC in pInfo->m_pPD->m_pd.hDC; FALSE when cancelled or the
    // printable window does not exist.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    // Preparation of the pages begins / ended (bCancelled when it failed).
    virtual void OnPreparePrinting_Begin();
    virtual void OnPreparePrinting_End(bool bCancelled);
    // Maps the page's screen pixels onto the printer page of pDC's
    // attribute DC, inside the margins.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // Around a preview (bPreviewMode) or a print job: after the pages were
    // prepared, and when the host window closed or the job ended (pWndPP
    // null for a job).
    virtual void OnBeginPrintPreview(bool bPreviewMode);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CExtPPVW_HostWnd* pWndPP);

    // Plays the prepared pages pInfo's range asks for onto a printer DC
    // (StartDoc .. EndDoc); false when the job failed.
    bool PrintCachedPages(CDC* pDC, CPrintInfo* pInfo, LPCWSTR lpszDocName);

    // Screen pixels per inch that pages are laid out in.
    static int stat_GetScreenLogPixels();

    // Margins of the page in hundredths of a millimetre: left and top,
    // right and bottom.
    CSize m_sizeMarginLT{1000, 1000};
    CSize m_sizeMarginRB{1000, 1000};
    // Pages are recorded as enhanced metafiles (else classic ones).
    bool m_bUseEnhancedMetafiles = true;
    CString m_strDocName = L"Report";

private:
    friend class CExtPPVW_HostWnd;
    void HostClosed(CExtPPVW_HostWnd* pHost);

    CExtPPVW_HostWnd* m_pWndPP = nullptr;
    std::unique_ptr<CPrintInfo> m_pPreviewInfo;
};

// The preview window: the cached pages one at a time, with buttons to print,
// page back and forth and close.
class CExtPPVW_HostWnd : public CWnd {
    DECLARE_DYNAMIC(CExtPPVW_HostWnd)
public:
    // The buttons' control ids.
    static constexpr UINT ID_PP_PRINT = 101;
    static constexpr UINT ID_PP_PREV = 102;
    static constexpr UINT ID_PP_NEXT = 103;
    static constexpr UINT ID_PP_CLOSE = 104;

    explicit CExtPPVW_HostWnd(CExtPPVW_Printable* pPrintable, CPrintInfo* pInfo);
    ~CExtPPVW_HostWnd() override;

    BOOL CreatePreview(CWnd* pWndOwner);
    // Closes the preview (the window destroys itself).
    virtual void OnPreviewClose();
    virtual void OnPreviewPrint();
    UINT GetCurrentPage() const { return m_nPage; }
    void SetCurrentPage(UINT nPage);
    UINT GetPageCount() const;
    // The rectangle the current page is drawn in (client coordinates).
    CRect GetPageRect() const;

protected:
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnDestroy();
    void UpdateButtons();

    CExtPPVW_Printable* m_pPrintable;
    CPrintInfo* m_pInfo;
    UINT m_nPage = 0;
    CButton m_btnPrint, m_btnPrev, m_btnNext, m_btnClose;

    DECLARE_MESSAGE_MAP()
};

// The printing mix-in over a window class. Constructor arguments go to Base.
template <class Base>
class CExtPPVW : public Base, public CExtPPVW_Printable {
public:
    template <class... Args>
    explicit CExtPPVW(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }
    ~CExtPPVW() override = default;

    CWnd* OnGetPrintableWnd() override { return this; }

    BOOL PreTranslateMessage(MSG* pMsg) override { return Base::PreTranslateMessage(pMsg); }

    // The window going away closes its preview first.
    void PostNcDestroy() override
    {
        if (CExtPPVW_HostWnd* host = GetPrintPreviewHostWnd())
            host->OnPreviewClose();
        Base::PostNcDestroy();
    }
};

#pragma once
// Printing: printer DCs over QPrinter, the print dialog, CPrintInfo and the
// MFC printing sequence.
//
// A printer DC draws each page (StartPage .. EndPage) at the printer's
// resolution in device pixels; EndPage hands the page to the printer and,
// when a test collects pages, to the test as an image. Without a printer
// (CI, servers) or with an output file, pages go to a PDF file.
#include <functional>

#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"

struct DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;  // a file to print to (PDF here); null: the printer's
    LPCWSTR lpszDatatype;
    DWORD fwType;
};
using DOCINFO = DOCINFOW;
using LPDOCINFO = DOCINFOW*;

// Job id (> 0), or SP_ERROR.
inline constexpr int SP_ERROR = -1;
int StartDocW(HDC dc, const DOCINFOW* info);
inline int StartDoc(HDC dc, const DOCINFOW* info) { return StartDocW(dc, info); }
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_SHOWHELP = 0x00000800;
inline constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

struct PRINTDLGW {
    DWORD lStructSize;
    HWND hwndOwner;
    HANDLE hDevMode;
    HANDLE hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPCWSTR lpPrintTemplateName;
};
using PRINTDLG = PRINTDLGW;

// The control ids of the standard print dialog, which a custom print
// template keeps for the controls the dialog fills and reads.
inline constexpr int psh2 = 0x0401;     // printer properties
inline constexpr int pshHelp = 0x040E;  // Help, shown with PD_SHOWHELP
inline constexpr int chx1 = 0x0410;     // print to file
inline constexpr int chx2 = 0x0411;     // collate
inline constexpr int rad1 = 0x0420;     // all pages
inline constexpr int rad2 = 0x0421;     // the selection
inline constexpr int rad3 = 0x0422;     // the pages from .. to
inline constexpr int grp1 = 0x0430;     // "Print range"
inline constexpr int grp2 = 0x0431;     // "Copies"
inline constexpr int grp4 = 0x0433;     // "Printer"
inline constexpr int stc2 = 0x0441;     // "from:"
inline constexpr int stc3 = 0x0442;     // "to:"
inline constexpr int stc5 = 0x0444;     // "Number of copies:"
inline constexpr int stc6 = 0x0445;     // "Name:"
inline constexpr int stc7 = 0x0446;     // "Type:"
inline constexpr int stc8 = 0x0447;     // "Status:"
inline constexpr int stc9 = 0x0448;     // "Comment:"
inline constexpr int stc10 = 0x0449;    // "Where:"
inline constexpr int stc11 = 0x044A;    // the printer's type
inline constexpr int stc12 = 0x044B;    // the printer's status
inline constexpr int stc13 = 0x044C;    // the printer's comment
inline constexpr int stc14 = 0x044D;    // where the printer is
inline constexpr int cmb4 = 0x0473;     // the printers
inline constexpr int edt1 = 0x0480;     // from page
inline constexpr int edt2 = 0x0481;     // to page
inline constexpr int edt3 = 0x0482;     // copies

namespace platform::ui {
class PrinterSettings;
struct DialogTemplate;

// The standard print dialog's template (caption "Print", the controls
// above, OK, Cancel and Help) with room for a row of added controls between
// the range and copies groups and the buttons (y 160..180); a custom
// template starts from it, sets its id and appends its own controls.
DialogTemplate StandardPrintDialogTemplate(UINT id);
}  // namespace platform::ui

// The print dialog: a Qt print dialog (or the test's scripted answer) over
// the structure's page range, copies and flags.
//
// With PD_ENABLEPRINTTEMPLATE and a registered template named by
// lpPrintTemplateName, the dialog is made from that template with this
// object as its dialog, so a derived class's DoDataExchange, OnInitDialog
// and message map work on its added controls. The standard controls are
// found by their ids (cmb4, rad1..rad3, edt1..edt3, chx1, chx2, ...); OK
// checks the typed pages and copies (a message and the dialog stays open
// when they are wrong) and only then writes the structure. The scripted
// answer of SetPrintDialogHandler does not apply to such a dialog: tests
// drive it through OnNextModal.
class CPrintDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    PRINTDLGW m_pd{};
    INT_PTR DoModal() override;
    // The default printer without a dialog (PD_RETURNDEFAULT).
    BOOL GetDefaults();
    // The DC made by DoModal/GetDefaults (with PD_RETURNDC); the caller deletes it.
    HDC GetPrinterDC() const { return m_pd.hDC; }
    HDC CreatePrinterDC();
    int GetCopies() const { return m_pd.nCopies; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
    CString GetDeviceName() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPrinterChanged();
    void OnPrinterProperties();
    void OnPagesTyped();
    DECLARE_MESSAGE_MAP()

private:
    INT_PTR DoModalTemplate(const platform::ui::DialogTemplate* tmpl);
    INT_PTR Accepted();
    void ShowPrinterDetails();
    // Puts the focus on the control and shows why its value is refused.
    void Refuse(int nID, const CString& message);

    platform::ui::PrinterSettings* m_settings;
    bool m_bTemplated = false;  // running from a custom template
    bool m_bFilling = false;    // the controls are being filled, not typed in
};

// What a print job knows about itself, as MFC keeps it.
class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    CPrintDialog* m_pPD;
    BOOL m_bDocObject = FALSE;
    BOOL m_bDirect = FALSE;  // print without the dialog
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;
    UINT m_nJobNumber = 0;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const;
    UINT GetToPage() const;
};

namespace platform::ui {

// The steps of MFC's print command, which views and printable windows
// implement.
class PrintSteps {
public:
    virtual ~PrintSteps() = default;
    // Sets the page range and calls DoPreparePrinting; FALSE cancels.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) = 0;
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    // Before each page; clearing m_bContinuePrinting ends the job. Without
    // a known last page (0xFFFF) only the first page is printed.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
};

// DoPreparePrinting's work: the print dialog (or, with m_bDirect, the
// default printer) and the printer DC in info->m_pPD; FALSE when cancelled
// or no printer DC could be made.
BOOL DoPreparePrinting(CPrintInfo* info, CWnd* owner);

// Runs the sequence: OnPreparePrinting, OnBeginPrinting, StartDoc, for each
// page from the first to the last (or until m_bContinuePrinting is cleared)
// OnPrepareDC, StartPage, OnPrint, EndPage; EndDoc (AbortDoc on failure) and
// OnEndPrinting. True when the document was printed.
bool RunPrintJob(PrintSteps& steps, LPCWSTR docName, CWnd* owner, bool direct = false);

// The same sequence for a print preview (m_bPreview, the default printer):
// OnPreparePrinting and OnBeginPrinting once, the pages each time the
// preview lays them out, OnEndPrinting when it closes. A test that collects
// printed pages gets the previewed pages instead of a window.
bool RunPrintPreview(PrintSteps& steps, LPCWSTR docName, CWnd* owner);

}  // namespace platform::ui

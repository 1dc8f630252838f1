// Printing: printer DCs whose pages are drawn on images at the printer's
// resolution and handed to a QPrinter (a PDF file where there is no
// printer), the print dialog, CPrintInfo and MFC's printing sequence.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "gdi/gdiimpl.h"
#include "internal.h"
#include "platform/ui/print.h"
#include "platform/ui/testing.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

namespace platform::ui::detail {
bool ModalLoopsScripted();
void ModalEntered();
void ModalLeft();
}  // namespace platform::ui::detail

namespace {

using platform::ui::detail::FromQString;
using platform::ui::detail::ToQString;
using namespace platform::ui::gdi;

struct PrintHooks {
    std::function<bool(PRINTDLGW&)> dialog;
    std::function<void(const std::wstring&, const QImage&)> pages;
    int resolution = 0;
};

PrintHooks& Hooks()
{
    static PrintHooks hooks;
    return hooks;
}

bool HasPrinter() { return !QPrinterInfo::defaultPrinter().isNull(); }

// A printer set up the way new jobs start: the default printer, or PDF
// output where there is none.
std::shared_ptr<QPrinter> NewPrinter()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (!HasPrinter()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(300);
    }
    if (Hooks().resolution > 0)
        printer->setResolution(Hooks().resolution);
    return printer;
}

// A file name made of the document name: no folders, nothing hidden.
QString SafeFileName(const std::wstring& docName)
{
    QString name = ToQString(docName).trimmed();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("document");
    return name.left(100) + QStringLiteral(".pdf");
}

struct PrintJob {
    std::shared_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> printerPainter;  // null while pages go to the test only
    QImage page;
    std::unique_ptr<QPainter> pagePainter;
    std::wstring docName;
    bool preview = false;  // the printer is a print preview's: pages go to it as they are
    bool inDoc = false;
    int pages = 0;
    ~PrintJob()
    {
        pagePainter.reset();
        if (printerPainter && printerPainter->isActive()) {
            printer->abort();
            printerPainter->end();
        }
    }
};

PrintJob* JobOf(HDC dc, DcRef& ref)
{
    ref = GetDc(dc);
    if (!ref || ref->type != DcType::Printer || !ref->printJob)
        return nullptr;
    return static_cast<PrintJob*>(ref->printJob.get());
}

HDC MakePrinterDc(std::shared_ptr<QPrinter> printer, bool preview = false)
{
    auto job = std::make_shared<PrintJob>();
    job->printer = std::move(printer);
    job->preview = preview;
    auto d = std::make_shared<Dc>();
    d->type = DcType::Printer;
    d->device = job->printer.get();
    d->logPixels = job->printer->resolution();
    QSize size = job->printer->pageLayout().paintRectPixels(job->printer->resolution()).size();
    d->bounds = QRect(QPoint(0, 0), size);
    SelectDefaultObjects(*d);
    d->printJob = std::move(job);
    return AddDc(d);
}

}  // namespace

namespace platform::ui {
class PrinterSettings {
public:
    std::shared_ptr<QPrinter> printer = NewPrinter();
};
}  // namespace platform::ui

// --- the printing functions
int StartDocW(HDC dc, const DOCINFOW* info)
{
    DcRef d;
    PrintJob* job = JobOf(dc, d);
    if (!job || job->inDoc) {
        ::SetLastError(6);  // ERROR_INVALID_HANDLE
        return SP_ERROR;
    }
    job->docName = info && info->lpszDocName ? info->lpszDocName : L"";
    QString output = info && info->lpszOutput ? ToQString(info->lpszOutput) : QString();
    // A test that collects the pages never prints on a real printer.
    bool toTestOnly = Hooks().pages && output.isEmpty() && job->printer->outputFileName().isEmpty() && !job->preview;
    if (!toTestOnly) {
        if (job->preview) {
            // The preview's printer draws into the preview as it is set up.
        } else if (!output.isEmpty()) {
            job->printer->setOutputFormat(QPrinter::PdfFormat);
            job->printer->setOutputFileName(output);
        } else if (job->printer->outputFormat() == QPrinter::PdfFormat && job->printer->outputFileName().isEmpty()) {
            QString file = QDir(QDir::tempPath()).filePath(SafeFileName(job->docName));
            job->printer->setOutputFileName(file);
            std::fprintf(stderr, "platformui: no printer; \"%s\" is printed to %s\n",
                         ToQString(job->docName).toLocal8Bit().constData(), file.toLocal8Bit().constData());
        }
        if (!job->preview)
            job->printer->setDocName(ToQString(job->docName));
        job->printerPainter = std::make_unique<QPainter>();
        if (!job->printerPainter->begin(job->printer.get())) {
            job->printerPainter.reset();
            ::SetLastError(1804);  // ERROR_INVALID_DATATYPE: the printer or file could not be opened
            return SP_ERROR;
        }
    }
    job->inDoc = true;
    job->pages = 0;
    static std::atomic<int> jobs{0};
    return ++jobs;
}

int StartPage(HDC dc)
{
    DcRef d;
    PrintJob* job = JobOf(dc, d);
    if (!job || !job->inDoc || job->pagePainter)
        return SP_ERROR;
    job->page = QImage(d->bounds.size(), QImage::Format_ARGB32_Premultiplied);
    int dotsPerMeter = static_cast<int>(d->logPixels / 0.0254 + 0.5);
    job->page.setDotsPerMeterX(dotsPerMeter);
    job->page.setDotsPerMeterY(dotsPerMeter);
    job->page.fill(Qt::white);
    job->pagePainter = std::make_unique<QPainter>(&job->page);
    d->painter = job->pagePainter.get();
    return 1;
}

int EndPage(HDC dc)
{
    DcRef d;
    PrintJob* job = JobOf(dc, d);
    if (!job || !job->pagePainter)
        return SP_ERROR;
    job->pagePainter->end();
    job->pagePainter.reset();
    d->painter = nullptr;
    if (job->printerPainter) {
        if (job->pages > 0 && !job->printer->newPage())
            return SP_ERROR;
        job->printerPainter->drawImage(0, 0, job->page);
    }
    ++job->pages;
    if (auto& hook = Hooks().pages)
        hook(job->docName, job->page);
    job->page = QImage();
    return 1;
}

int EndDoc(HDC dc)
{
    DcRef d;
    PrintJob* job = JobOf(dc, d);
    if (!job || !job->inDoc)
        return SP_ERROR;
    if (job->pagePainter)
        EndPage(dc);
    bool ok = true;
    if (job->printerPainter)
        ok = job->printerPainter->end();
    job->printerPainter.reset();
    job->inDoc = false;
    return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc)
{
    DcRef d;
    PrintJob* job = JobOf(dc, d);
    if (!job || !job->inDoc)
        return SP_ERROR;
    job->pagePainter.reset();
    d->painter = nullptr;
    if (job->printerPainter) {
        job->printer->abort();
        job->printerPainter->end();
        job->printerPainter.reset();
    }
    job->inDoc = false;
    return 1;
}

int CDC::StartDoc(LPCWSTR lpszDocName)
{
    DOCINFOW info{static_cast<int>(sizeof(DOCINFOW)), lpszDocName, nullptr, nullptr, 0};
    return ::StartDocW(m_hDC, &info);
}
int CDC::StartDoc(DOCINFOW* lpDocInfo) { return ::StartDocW(m_hDC, lpDocInfo); }
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }

// --- the print dialog
CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_settings(new platform::ui::PrinterSettings)
{
    m_pParentWnd = pParentWnd;
    m_pd.lStructSize = sizeof(PRINTDLGW);
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0) | PD_RETURNDC;
    m_pd.nCopies = 1;
    m_pd.hInstance = AfxGetResourceHandle();
}

CPrintDialog::~CPrintDialog() { delete m_settings; }

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    bool accepted;
    if (auto& hook = Hooks().dialog) {
        accepted = hook(m_pd);
    } else if (platform::ui::detail::ModalLoopsScripted() || !platform::ui::detail::IsGuiThread()) {
        std::fprintf(stderr, "platformui: a print dialog opened that the test did not script; cancelled\n");
        accepted = false;
    } else {
        QPrinter& printer = *m_settings->printer;
        QWidget* parent = nullptr;
        if (auto* s = platform::ui::detail::State(m_pd.hwndOwner))
            parent = s->widget ? s->widget->window() : nullptr;
        QPrintDialog dialog(&printer, parent);
        QAbstractPrintDialog::PrintDialogOptions options;
        if (!(m_pd.Flags & PD_NOPAGENUMS))
            options |= QAbstractPrintDialog::PrintPageRange;
        if (!(m_pd.Flags & PD_NOSELECTION))
            options |= QAbstractPrintDialog::PrintSelection;
        if (!(m_pd.Flags & (PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE)))
            options |= QAbstractPrintDialog::PrintToFile;
        options |= QAbstractPrintDialog::PrintCollateCopies;
        dialog.setOptions(options);
        if (m_pd.nMinPage && m_pd.nMaxPage >= m_pd.nMinPage)
            dialog.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
        if (m_pd.Flags & PD_PAGENUMS)
            dialog.setFromTo(m_pd.nFromPage, m_pd.nToPage);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted) {
            m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
            if (printer.printRange() == QPrinter::PageRange) {
                m_pd.Flags |= PD_PAGENUMS;
                m_pd.nFromPage = static_cast<WORD>(printer.fromPage());
                m_pd.nToPage = static_cast<WORD>(printer.toPage());
            } else if (printer.printRange() == QPrinter::Selection) {
                m_pd.Flags |= PD_SELECTION;
            }
            m_pd.nCopies = static_cast<WORD>(std::max(1, printer.copyCount()));
        }
    }
    if (!accepted)
        return IDCANCEL;
    if (m_pd.nCopies > 1)
        m_settings->printer->setCopyCount(m_pd.nCopies);
    if (m_pd.Flags & PD_RETURNDC)
        m_pd.hDC = CreatePrinterDC();
    return IDOK;
}

BOOL CPrintDialog::GetDefaults()
{
    m_settings->printer = NewPrinter();
    if (m_pd.Flags & PD_RETURNDC)
        m_pd.hDC = CreatePrinterDC();
    return TRUE;
}

HDC CPrintDialog::CreatePrinterDC()
{
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
    m_pd.hDC = MakePrinterDc(m_settings->printer);
    return m_pd.hDC;
}

CString CPrintDialog::GetDeviceName() const
{
    const QPrinter& printer = *m_settings->printer;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return CString(L"PDF");
    return CString(FromQString(printer.printerName()).c_str());
}

// --- CPrintInfo and the sequence
CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo()
{
    if (m_pPD && m_pPD->m_pd.hDC)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

UINT CPrintInfo::GetFromPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage(); }
UINT CPrintInfo::GetToPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage(); }

namespace platform::ui {

void PrintSteps::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // Without a known last page one page is printed.
    if (pDC && pDC->IsPrinting() && pInfo && pInfo->m_nCurPage != 1 && pInfo->GetMaxPage() == 0xFFFF)
        pInfo->m_bContinuePrinting = FALSE;
}

BOOL DoPreparePrinting(CPrintInfo* info, CWnd* owner)
{
    if (!info)
        return FALSE;
    CPrintDialog* pd = info->m_pPD;
    pd->m_pParentWnd = owner;
    if (pd->m_pd.nMinPage > pd->m_pd.nMaxPage)
        pd->m_pd.nMaxPage = pd->m_pd.nMinPage;
    pd->m_pd.nFromPage = std::clamp(pd->m_pd.nFromPage, pd->m_pd.nMinPage, pd->m_pd.nMaxPage);
    pd->m_pd.nToPage = std::clamp(pd->m_pd.nToPage, pd->m_pd.nMinPage, pd->m_pd.nMaxPage);
    if (info->m_bDirect || info->m_bPreview) {
        // A preview, like a direct print, uses the default printer unasked.
        pd->m_pd.Flags |= PD_RETURNDC;
        if (!pd->GetDefaults())
            return FALSE;
    } else if (pd->DoModal() != IDOK) {
        return FALSE;
    }
    return pd->m_pd.hDC != nullptr;
}

namespace {

// The document's pages from the first to the last (or until
// m_bContinuePrinting is cleared) between StartDoc and EndDoc.
bool PrintPages(PrintSteps& steps, CDC& dc, CPrintInfo& info, LPCWSTR docName)
{
    DOCINFOW doc{static_cast<int>(sizeof(DOCINFOW)), docName, nullptr, nullptr, 0};
    int job = dc.StartDoc(&doc);
    if (job <= 0)
        return false;
    info.m_nJobNumber = static_cast<UINT>(job);
    info.m_bContinuePrinting = TRUE;
    bool ok = true;
    UINT last = info.GetToPage();
    for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= last; ++info.m_nCurPage) {
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        steps.OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (dc.StartPage() <= 0) {
            ok = false;
            break;
        }
        steps.OnPrint(&dc, &info);
        if (dc.EndPage() <= 0) {
            ok = false;
            break;
        }
    }
    if (ok)
        return dc.EndDoc() > 0;
    dc.AbortDoc();
    return false;
}

}  // namespace

bool RunPrintJob(PrintSteps& steps, LPCWSTR docName, CWnd* owner, bool direct)
{
    CPrintInfo info;
    info.m_bDirect = direct;
    info.m_pPD->m_pParentWnd = owner;
    if (!steps.OnPreparePrinting(&info) || !info.m_pPD->m_pd.hDC)
        return false;
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);
    steps.OnBeginPrinting(&dc, &info);
    bool ok = PrintPages(steps, dc, info, docName);
    steps.OnEndPrinting(&dc, &info);
    dc.Detach();
    return ok;
}

bool RunPrintPreview(PrintSteps& steps, LPCWSTR docName, CWnd* owner)
{
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.m_pPD->m_pParentWnd = owner;
    if (!steps.OnPreparePrinting(&info) || !info.m_pPD->m_pd.hDC)
        return false;
    HDC hdc = info.m_pPD->m_pd.hDC;
    DcRef d;
    PrintJob* job = JobOf(hdc, d);
    if (!job)
        return false;
    CDC dc;
    dc.Attach(hdc);
    steps.OnBeginPrinting(&dc, &info);
    bool ok = true;
    if (Hooks().pages) {
        // A test sees the previewed pages through its page handler.
        ok = PrintPages(steps, dc, info, docName);
    } else if (detail::ModalLoopsScripted() || !detail::IsGuiThread()) {
        std::fprintf(stderr, "platformui: a print preview opened that the test did not script; closed\n");
        ok = false;
    } else {
        QWidget* parent = nullptr;
        if (auto* s = detail::State(owner ? owner->GetSafeHwnd() : nullptr))
            parent = s->widget ? s->widget->window() : nullptr;
        std::shared_ptr<QPrinter> printer = job->printer;
        QPrintPreviewDialog preview(printer.get(), parent);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
            // Each layout of the preview prints the pages again onto its printer.
            HDC pageDc = MakePrinterDc(std::shared_ptr<QPrinter>(target, [](QPrinter*) {}), true);
            CDC pages;
            pages.Attach(pageDc);
            PrintPages(steps, pages, info, docName);
            pages.Detach();
            ::DeleteDC(pageDc);
        });
        detail::ModalEntered();
        preview.exec();
        detail::ModalLeft();
    }
    steps.OnEndPrinting(&dc, &info);
    dc.Detach();
    return ok;
}

}  // namespace platform::ui

namespace platform::ui::testing {
void SetPrintDialogHandler(std::function<bool(PRINTDLGW&)> handler) { Hooks().dialog = std::move(handler); }
void SetPrintedPageHandler(std::function<void(const std::wstring&, const QImage&)> handler)
{
    Hooks().pages = std::move(handler);
}
void SetPrinterResolution(int dpi) { Hooks().resolution = std::max(0, dpi); }
}  // namespace platform::ui::testing

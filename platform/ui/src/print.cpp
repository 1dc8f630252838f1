// Printing: printer DCs whose pages are drawn on images at the printer's
// resolution and handed to a QPrinter (a PDF file where there is no
// printer), the print dialog, CPrintInfo and MFC's printing sequence.
#include <QDir>
#include <QImage>
#include <QPageSetupDialog>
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
#include <optional>
#include <string>

#include "gdi/gdiimpl.h"
#include "internal.h"
#include "platform/ui/msgmap.h"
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
    if ((m_pd.Flags & PD_ENABLEPRINTTEMPLATE) && m_pd.lpPrintTemplateName) {
        if (const auto* tmpl = platform::ui::FindDialogTemplate(m_pd.lpPrintTemplateName))
            return DoModalTemplate(tmpl);
    }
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
    return accepted ? Accepted() : IDCANCEL;
}

INT_PTR CPrintDialog::Accepted()
{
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

// --- the print dialog from a custom template
BEGIN_MESSAGE_MAP(CPrintDialog, CDialog)
    ON_CBN_SELCHANGE(cmb4, &CPrintDialog::OnPrinterChanged)
    ON_BN_CLICKED(psh2, &CPrintDialog::OnPrinterProperties)
    ON_EN_CHANGE(edt1, &CPrintDialog::OnPagesTyped)
    ON_EN_CHANGE(edt2, &CPrintDialog::OnPagesTyped)
END_MESSAGE_MAP()

namespace {

inline constexpr UINT kMaxCopies = 9999;

// The printers Qt knows, or the PDF output used where there is none.
QStringList PrinterChoices()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        names << QStringLiteral("PDF");
    return names;
}

bool IsPdfChoice(const QString& name) { return QPrinterInfo::printerInfo(name).isNull(); }

void EnableItem(CWnd& dialog, int id, bool enable)
{
    if (CWnd* item = dialog.GetDlgItem(id))
        item->EnableWindow(enable);
}

void ShowItem(CWnd& dialog, int id, bool show)
{
    if (CWnd* item = dialog.GetDlgItem(id))
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The chosen entry of the printer list; empty when the template has none.
QString ChosenPrinter(CWnd& dialog)
{
    CWnd* combo = dialog.GetDlgItem(cmb4);
    if (!combo)
        return {};
    auto index = static_cast<WPARAM>(combo->SendMessage(CB_GETCURSEL));
    auto length = static_cast<int>(combo->SendMessage(CB_GETLBTEXTLEN, index));
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    combo->SendMessage(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return ToQString(text);
}

// The whole text of the edit as a number; nothing when it is not one.
std::optional<UINT> NumberIn(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    QString digits = ToQString(text.GetString()).trimmed();
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    return digits.toUInt();
}

}  // namespace

INT_PTR CPrintDialog::DoModalTemplate(const platform::ui::DialogTemplate* tmpl)
{
    const platform::ui::DialogTemplate* own = m_lpDialogTemplate;
    m_lpDialogTemplate = tmpl;
    m_bTemplated = true;
    INT_PTR result = CDialog::DoModal();
    m_bTemplated = false;
    m_lpDialogTemplate = own;
    return result == IDOK ? Accepted() : result;
}

BOOL CPrintDialog::OnInitDialog()
{
    if (!m_bTemplated)
        return CDialog::OnInitDialog();
    m_bFilling = true;
    if (CWnd* combo = GetDlgItem(cmb4)) {
        const QPrinter& printer = *m_settings->printer;
        QString current = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName()
                                                                           : QPrinterInfo::defaultPrinterName();
        QStringList choices = PrinterChoices();
        for (const QString& name : choices) {
            std::wstring text = FromQString(name);
            combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(std::max<qsizetype>(0, choices.indexOf(current))));
        ShowPrinterDetails();
    }
    const DWORD flags = m_pd.Flags;
    const bool pages = !(flags & PD_NOPAGENUMS);
    CheckRadioButton(rad1, rad3, (flags & PD_PAGENUMS) && pages ? rad3 : (flags & PD_SELECTION) ? rad2 : rad1);
    if (pages) {
        SetDlgItemInt(edt1, m_pd.nFromPage, FALSE);
        SetDlgItemInt(edt2, m_pd.nToPage, FALSE);
    }
    for (int id : {rad3, edt1, edt2, stc2, stc3})
        EnableItem(*this, id, pages);
    EnableItem(*this, rad2, !(flags & PD_NOSELECTION));
    SetDlgItemInt(edt3, std::max<UINT>(1, m_pd.nCopies), FALSE);
    CheckDlgButton(chx2, (flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(chx1, (flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
    EnableItem(*this, chx1, !(flags & PD_DISABLEPRINTTOFILE));
    ShowItem(*this, chx1, !(flags & PD_HIDEPRINTTOFILE));
    ShowItem(*this, pshHelp, (flags & PD_SHOWHELP) != 0);
    m_bFilling = false;
    return CDialog::OnInitDialog();
}

void CPrintDialog::ShowPrinterDetails()
{
    QString name = ChosenPrinter(*this);
    QString status = QStringLiteral("Ready"), type, where, comment;
    QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        type = QStringLiteral("PDF file");
        where = QDir::toNativeSeparators(QDir::tempPath());
    } else {
        switch (info.state()) {
        case QPrinter::Active: status = QStringLiteral("Printing"); break;
        case QPrinter::Aborted: status = QStringLiteral("Aborted"); break;
        case QPrinter::Error: status = QStringLiteral("Error"); break;
        default: break;
        }
        type = info.makeAndModel();
        where = info.location();
        comment = info.description();
    }
    const std::pair<int, const QString*> details[] = {{stc12, &status}, {stc11, &type}, {stc14, &where}, {stc13, &comment}};
    for (const auto& [id, text] : details)
        if (GetDlgItem(id))
            SetDlgItemText(id, FromQString(*text).c_str());
}

void CPrintDialog::OnPrinterChanged()
{
    if (m_bTemplated)
        ShowPrinterDetails();
}

void CPrintDialog::OnPrinterProperties()
{
    if (!m_bTemplated)
        return;
    if (platform::ui::detail::ModalLoopsScripted() || !platform::ui::detail::IsGuiThread()) {
        std::fprintf(stderr, "platformui: printer properties opened that the test did not script; closed\n");
        return;
    }
    QString name = ChosenPrinter(*this);
    QPrinter& printer = *m_settings->printer;
    if (!name.isEmpty() && !IsPdfChoice(name))
        printer.setPrinterName(name);
    QWidget* parent = nullptr;
    if (auto* s = platform::ui::detail::State(m_hWnd))
        parent = s->widget ? s->widget->window() : nullptr;
    QPageSetupDialog setup(&printer, parent);
    platform::ui::detail::ModalEntered();
    setup.exec();
    platform::ui::detail::ModalLeft();
}

void CPrintDialog::OnPagesTyped()
{
    // Typing a page number chooses the page range, as the user means to.
    if (m_bTemplated && !m_bFilling && !(m_pd.Flags & PD_NOPAGENUMS))
        CheckRadioButton(rad1, rad3, rad3);
}

void CPrintDialog::Refuse(int nID, const CString& message)
{
    CString caption;
    GetWindowText(caption);
    MessageBox(message.GetString(), caption.GetString(), MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* item = GetDlgItem(nID))
        GotoDlgCtrl(item);
}

void CPrintDialog::OnOK()
{
    if (!m_bTemplated) {
        CDialog::OnOK();
        return;
    }
    if (!UpdateData(TRUE))
        return;
    // The structure changes only once every value is right.
    PRINTDLGW pd = m_pd;
    pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
    if (GetDlgItem(rad3) && IsDlgButtonChecked(rad3) && !(m_pd.Flags & PD_NOPAGENUMS)) {
        UINT low = std::max<UINT>(1, m_pd.nMinPage);
        UINT high = m_pd.nMaxPage >= low ? m_pd.nMaxPage : 0xFFFF;
        CString outside;
        outside.Format(L"Enter a page number between %u and %u.", low, high);
        std::optional<UINT> from = NumberIn(*this, edt1);
        if (!from || *from < low || *from > high)
            return Refuse(edt1, outside);
        std::optional<UINT> to = NumberIn(*this, edt2);
        if (!to || *to < low || *to > high)
            return Refuse(edt2, outside);
        if (*from > *to)
            return Refuse(edt1, CString(L"The first page to print cannot come after the last one."));
        pd.Flags |= PD_PAGENUMS;
        pd.nFromPage = static_cast<WORD>(*from);
        pd.nToPage = static_cast<WORD>(*to);
    } else if (GetDlgItem(rad2) && IsDlgButtonChecked(rad2) && !(m_pd.Flags & PD_NOSELECTION)) {
        pd.Flags |= PD_SELECTION;
    }
    if (GetDlgItem(edt3)) {
        std::optional<UINT> copies = NumberIn(*this, edt3);
        if (!copies || *copies < 1 || *copies > kMaxCopies) {
            CString message;
            message.Format(L"Enter a number of copies between 1 and %u.", kMaxCopies);
            return Refuse(edt3, message);
        }
        pd.nCopies = static_cast<WORD>(*copies);
    }
    if (GetDlgItem(chx2) && IsDlgButtonChecked(chx2))
        pd.Flags |= PD_COLLATE;
    if (GetDlgItem(chx1) && IsDlgButtonChecked(chx1) && !(m_pd.Flags & (PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE)))
        pd.Flags |= PD_PRINTTOFILE;

    QPrinter& printer = *m_settings->printer;
    QString name = ChosenPrinter(*this);
    if (!name.isEmpty() && !IsPdfChoice(name)) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
    }
    // Printing to a file makes a PDF file of the document.
    if (pd.Flags & PD_PRINTTOFILE)
        printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setCollateCopies((pd.Flags & PD_COLLATE) != 0);
    m_pd = pd;
    EndDialog(IDOK);
}

// The standard print dialog's layout in dialog units.
platform::ui::DialogTemplate platform::ui::StandardPrintDialogTemplate(UINT id)
{
    constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
    constexpr DWORD kNumber = ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP;
    DialogTemplate d;
    d.id = id;
    d.caption = L"Print";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CONTEXTHELP;
    d.cx = 328;
    d.cy = 206;
    d.items = {
        {.className = L"Button", .text = L"Printer", .id = grp4, .style = BS_GROUPBOX, .x = 8, .y = 4, .cx = 312, .cy = 84},
        {.className = L"Static", .text = L"&Name:", .id = stc6, .style = SS_LEFT, .x = 16, .y = 20, .cx = 36, .cy = 8},
        {.className = L"ComboBox", .id = cmb4, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, .x = 52, .y = 18, .cx = 152, .cy = 152},
        {.className = L"Button", .text = L"&Properties", .id = psh2, .style = BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, .x = 212, .y = 17, .cx = 60, .cy = 14},
        {.className = L"Static", .text = L"Status:", .id = stc8, .style = SS_LEFT, .x = 16, .y = 36, .cx = 36, .cy = 10},
        {.className = L"Static", .id = stc12, .style = kLabel, .x = 52, .y = 36, .cx = 224, .cy = 10},
        {.className = L"Static", .text = L"Type:", .id = stc7, .style = SS_LEFT, .x = 16, .y = 48, .cx = 36, .cy = 10},
        {.className = L"Static", .id = stc11, .style = kLabel, .x = 52, .y = 48, .cx = 224, .cy = 10},
        {.className = L"Static", .text = L"Where:", .id = stc10, .style = SS_LEFT, .x = 16, .y = 60, .cx = 36, .cy = 10},
        {.className = L"Static", .id = stc14, .style = kLabel, .x = 52, .y = 60, .cx = 224, .cy = 10},
        {.className = L"Static", .text = L"Comment:", .id = stc9, .style = SS_LEFT, .x = 16, .y = 72, .cx = 36, .cy = 10},
        {.className = L"Static", .id = stc13, .style = kLabel, .x = 52, .y = 72, .cx = 152, .cy = 10},
        {.className = L"Button", .text = L"Print to fi&le", .id = chx1, .style = BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, .x = 212, .y = 72, .cx = 64, .cy = 12},
        {.className = L"Button", .text = L"Print range", .id = grp1, .style = BS_GROUPBOX | WS_GROUP, .x = 8, .y = 92, .cx = 144, .cy = 64},
        {.className = L"Button", .text = L"&All", .id = rad1, .style = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, .x = 16, .y = 106, .cx = 64, .cy = 12},
        {.className = L"Button", .text = L"Pa&ges", .id = rad3, .style = BS_AUTORADIOBUTTON, .x = 16, .y = 122, .cx = 36, .cy = 12},
        {.className = L"Button", .text = L"&Selection", .id = rad2, .style = BS_AUTORADIOBUTTON, .x = 16, .y = 138, .cx = 64, .cy = 12},
        {.className = L"Static", .text = L"&from:", .id = stc2, .style = SS_RIGHT | WS_GROUP, .x = 52, .y = 124, .cx = 20, .cy = 8},
        {.className = L"Edit", .id = edt1, .style = kNumber, .exStyle = WS_EX_CLIENTEDGE, .x = 74, .y = 122, .cx = 26, .cy = 12},
        {.className = L"Static", .text = L"&to:", .id = stc3, .style = SS_RIGHT, .x = 100, .y = 124, .cx = 16, .cy = 8},
        {.className = L"Edit", .id = edt2, .style = kNumber, .exStyle = WS_EX_CLIENTEDGE, .x = 118, .y = 122, .cx = 26, .cy = 12},
        {.className = L"Button", .text = L"Copies", .id = grp2, .style = BS_GROUPBOX | WS_GROUP, .x = 160, .y = 92, .cx = 160, .cy = 64},
        {.className = L"Static", .text = L"Number of &copies:", .id = stc5, .style = SS_LEFT, .x = 168, .y = 108, .cx = 68, .cy = 8},
        {.className = L"Edit", .id = edt3, .style = kNumber | WS_GROUP, .exStyle = WS_EX_CLIENTEDGE, .x = 240, .y = 106, .cx = 32, .cy = 12},
        {.className = L"Button", .text = L"C&ollate", .id = chx2, .style = BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, .x = 240, .y = 130, .cx = 64, .cy = 12},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, .x = 186, .y = 186, .cx = 64, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 256, .y = 186, .cx = 64, .cy = 14},
        {.className = L"Button", .text = L"&Help", .id = pshHelp, .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 8, .y = 186, .cx = 64, .cy = 14},
    };
    return d;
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

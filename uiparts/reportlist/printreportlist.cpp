#include "uiparts/uipartsres.h"
#include "uiparts/reportlist/printreportlist.h"

#include <cmath>

#include "baselib/sysinfo/utils.h"
#include "platform/ui/app.h"
#include "uiparts/reportlist/reportlistexport.h"

CPrintReportExtNCSBExtListCtrl::CPrintReportExtNCSBExtListCtrl(bool delayInit, bool kitFlag)
    : CExtPPVW<CReportExtNCSBExtListCtrl>(delayInit, kitFlag)
{
}

CPrintReportExtNCSBExtListCtrl::~CPrintReportExtNCSBExtListCtrl() = default;

void CPrintReportExtNCSBExtListCtrl::Print() { DoPrintPreview(false); }

void CPrintReportExtNCSBExtListCtrl::PrintPreview()
{
    if (CExtPPVW_HostWnd* host = GetPrintPreviewHostWnd())
        host->OnPreviewClose();
    else
        DoPrintPreview(true);
}

BOOL CPrintReportExtNCSBExtListCtrl::IsPrintPreview() const { return GetPrintPreviewHostWnd() ? TRUE : FALSE; }

BOOL CPrintReportExtNCSBExtListCtrl::SaveDataSnapshot(const CString& path, const CString& title)
{
    CWfmDataSaver saver(this);
    if (saver.SaveListData(path, title))
        return TRUE;
    AfxMessageBox(QorUipartsText(RES_T_IDS_SAVE_DATA_FAILED, L"Error saving the data in specified file!"),
                  MB_ICONERROR | MB_OK);
    return FALSE;
}

void CPrintReportExtNCSBExtListCtrl::DrawSubItem(CDC&, const CRect&, int, int) {}

CString CPrintReportExtNCSBExtListCtrl::GetItemSavePrefix(int) const { return CString(); }

BOOL CPrintReportExtNCSBExtListCtrl::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (!m_hWnd || !CExtPPVW<CReportExtNCSBExtListCtrl>::OnPreparePrinting(pInfo))
        return FALSE;
    BeginWaitCursor();
    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    const int fixed = header ? header->GetFixedColumns() : 0;
    if (header)
        header->SetFixedColumns(0);
    const BOOL result = DoPreparePrinting(pInfo);
    if (header)
        header->SetFixedColumns(fixed);
    EndWaitCursor();
    return result;
}

void CPrintReportExtNCSBExtListCtrl::OnBeginPrintPreview(bool bPreviewMode)
{
    CExtPPVW<CReportExtNCSBExtListCtrl>::OnBeginPrintPreview(bPreviewMode);
    if (CQorHeaderCtrl* header = QorGetHeaderCtrl(); header && header->GetSafeHwnd())
        header->SetRedraw(FALSE);
}

void CPrintReportExtNCSBExtListCtrl::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point,
                                                       CExtPPVW_HostWnd* pWndPP)
{
    CExtPPVW<CReportExtNCSBExtListCtrl>::OnEndPrintPreview(pDC, pInfo, point, pWndPP);
    if (CQorHeaderCtrl* header = QorGetHeaderCtrl(); header && header->GetSafeHwnd()) {
        header->SetRedraw(TRUE);
        header->Invalidate(TRUE);
        header->UpdateWindow();
    }
}

std::vector<CPrintReportExtNCSBExtListCtrl::ColumnRange> CPrintReportExtNCSBExtListCtrl::SplitColumns(
    const std::vector<int>& widths, int pageWidth, bool fit, double& scale)
{
    std::vector<ColumnRange> ranges;
    const int n = static_cast<int>(widths.size());
    if (fit) {
        long long sum = 0;
        for (int w : widths)
            sum += w;
        scale = static_cast<double>(pageWidth) / static_cast<double>(sum < 2 ? 1 : sum);
        ranges.push_back({0, n - 1});
        return ranges;
    }
    scale = 1.0;
    int first = 0, running = 0;
    for (int i = 0; i < n; ++i) {
        const int width = std::min(widths[static_cast<std::size_t>(i)], pageWidth);
        if (running + width > pageWidth && i > first) {
            ranges.push_back({first, i - 1});
            first = i;
            running = 0;
        }
        running += width;
    }
    ranges.push_back({first, n - 1});
    return ranges;
}

BOOL CPrintReportExtNCSBExtListCtrl::DoPreparePrinting(CPrintInfo* pInfo)
{
    CDC printer;
    printer.Attach(pInfo->m_pPD->m_pd.hDC);
    const int printerDpiX = printer.GetDeviceCaps(LOGPIXELSX), printerDpiY = printer.GetDeviceCaps(LOGPIXELSY);
    const int screenDpi = stat_GetScreenLogPixels();
    auto toScreenX = [&](int px) { return ::MulDiv(px, screenDpi, printerDpiX); };
    auto toScreenY = [&](int px) { return ::MulDiv(px, screenDpi, printerDpiY); };
    auto hmToPrinterX = [&](int hm) { return ::MulDiv(hm, printerDpiX, 2540); };
    auto hmToPrinterY = [&](int hm) { return ::MulDiv(hm, printerDpiY, 2540); };
    const int pageWidth = toScreenX(printer.GetDeviceCaps(HORZRES)) -
                          toScreenX(hmToPrinterX(m_sizeMarginLT.cx)) - toScreenX(hmToPrinterX(m_sizeMarginRB.cx));
    const int pageHeight = toScreenY(printer.GetDeviceCaps(VERTRES)) -
                           toScreenY(hmToPrinterY(m_sizeMarginLT.cy)) - toScreenY(hmToPrinterY(m_sizeMarginRB.cy));
    const CRect frame(0, 0, ::MulDiv(printer.GetDeviceCaps(HORZRES), 2540, printerDpiX),
                      ::MulDiv(printer.GetDeviceCaps(VERTRES), 2540, printerDpiY));
    const int savedPrinter = printer.SaveDC();
    OnPrepareDC(&printer, nullptr);

    // The bold font: the normal one, heavier and one unit larger.
    LOGFONT lf{};
    CFont* normal = GetFont();
    if (normal)
        normal->GetLogFont(&lf);
    if (m_fontNormal.GetSafeHandle())
        m_fontNormal.DeleteObject();
    m_fontNormal.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    lf.lfHeight = lf.lfHeight < 0 ? lf.lfHeight - 1 : lf.lfHeight > 0 ? lf.lfHeight + 1 : 0;
    if (m_fontBold.GetSafeHandle())
        m_fontBold.DeleteObject();
    m_fontBold.CreateFontIndirect(&lf);

    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    CRect headerRect;
    if (header && header->GetSafeHwnd())
        header->GetWindowRect(&headerRect);
    const int headerHeight = headerRect.Height();
    const int columns = header && header->GetSafeHwnd() ? header->GetItemCount() : 0;
    std::vector<int> widths;
    for (int c = 0; c < columns; ++c) {
        CRect r;
        widths.push_back(header->GetItemRect(c, &r) ? r.Width() : 0);
    }
    double scale = 1.0;
    const std::vector<ColumnRange> ranges =
        SplitColumns(widths, pageWidth, (m_dwPrintFlags & QRL_PRINT_FIT_WIDTH) != 0, scale);

    const int items = GetItemCount();
    int rowsPerPage = 1, pagesDown = 1;
    if (items > 0) {
        CRect row;
        GetItemRect(0, &row, LVIR_BOUNDS);
        const int rowHeight = std::max(1, static_cast<int>(row.Height()));
        rowsPerPage = std::max(1, (pageHeight - headerHeight) / rowHeight);
        pagesDown = (items + rowsPerPage - 1) / rowsPerPage;
    }

    OnPreparePrinting_Begin();
    const long long pageCount = static_cast<long long>(ranges.size()) * pagesDown;
    bool ok = pageCount <= 65535 && MetafileCache_Init(static_cast<UINT>(pageCount));
    try {
        for (int d = 0; ok && d < pagesDown; ++d) {
            for (std::size_t c = 0; ok && c < ranges.size(); ++c) {
                const UINT page = static_cast<UINT>(d * static_cast<int>(ranges.size()) + static_cast<int>(c));
                const CString file = MetafileCache_GetFileName(page);
                const LPCWSTR fileName = file.IsEmpty() ? nullptr : file.GetString();
                CMetaFileDC metafile;
                ok = (m_bUseEnhancedMetafiles ? metafile.CreateEnhanced(&printer, fileName, &frame, nullptr)
                                              : metafile.Create(fileName)) != FALSE;
                if (!ok)
                    break;
                metafile.SetAttribDC(printer.m_hDC);
                metafile.SetBkMode(TRANSPARENT);
                const int saved = metafile.SaveDC();
                OnPrepareDC(&metafile, pInfo);
                CFont* oldFont = metafile.SelectObject(&m_fontNormal);
                PrintListHeader(metafile, ranges[c].first, ranges[c].last, scale);
                PrintListItems(metafile, d * rowsPerPage, (d + 1) * rowsPerPage - 1, ranges[c].first, ranges[c].last,
                               0, headerHeight, scale);
                metafile.SelectObject(oldFont);
                metafile.RestoreDC(saved);
                ok = m_bUseEnhancedMetafiles ? MetafileCache_SetAt(page, metafile.CloseEnhanced(), fileName)
                                             : MetafileCache_SetAt(page, metafile.Close(), fileName);
            }
        }
    } catch (CException* e) {
        e->Delete();
        ok = false;
    }
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(static_cast<UINT>(std::max<long long>(1, std::min<long long>(pageCount, 65535))));
    pInfo->m_nNumPreviewPages = static_cast<UINT>(std::min<long long>(pageCount, 65535));
    printer.RestoreDC(savedPrinter);
    MetafileCache_InitComplete(ok);
    OnPreparePrinting_End(!ok);
    printer.Detach();
    return ok ? TRUE : FALSE;
}

void CPrintReportExtNCSBExtListCtrl::PrintListHeader(CDC& dc, int firstColumn, int lastColumn, double scale)
{
    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    if (!header || !header->GetSafeHwnd())
        return;
    int x = 0;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        CRect r;
        if (!header->GetItemRect(c, &r))
            continue;
        wchar_t text[1024] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH | HDI_LPARAM | HDI_IMAGE | HDI_ORDER;
        item.pszText = text;
        item.cchTextMax = 1023;
        header->GetItem(c, &item);
        const CRect cell(x, 0, x + static_cast<int>(std::lround(scale * r.Width())), r.Height());
        x = cell.right;
        header->OnEraseHeaderBackground(dc, cell);
        header->OnPaintHeaderItem(dc, item, c, cell, false);
    }
}

void CPrintReportExtNCSBExtListCtrl::PrintListItems(CDC& dc, int firstItem, int lastItem, int firstColumn,
                                                    int lastColumn, int left, int top, double scale)
{
    const int count = GetItemCount();
    if (count == 0)
        return;
    lastItem = std::min(lastItem, count - 1);
    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    const COLORREF grid = g_PaintManager->GetColor(COLOR_INACTIVEBORDER);
    CPen pen(PS_SOLID, 1, grid);
    CPen* oldPen = dc.SelectObject(&pen);
    int y = top;
    for (int item = firstItem; item <= lastItem; ++item) {
        CRect bounds;
        GetItemRect(item, &bounds, LVIR_BOUNDS);
        const int height = bounds.Height();
        const UINT selected = GetItemState(item, LVIS_SELECTED);
        if (selected)
            SetItemState(item, 0, LVIS_SELECTED);
        int x = left;
        for (int c = firstColumn; c <= lastColumn; ++c) {
            CRect r;
            if (!header || !header->GetItemRect(c, &r))
                continue;
            const CRect cell(x, y, x + static_cast<int>(std::lround(scale * r.Width())), y + height);
            x = cell.right;
            CFont* oldFont = nullptr;
            if (c == 0 && (m_dwPrintFlags & QRL_PRINT_BOLD_FIRST_COLUMN))
                oldFont = dc.SelectObject(&m_fontBold);
            DrawSubItem(dc, CRect(cell.left, cell.top, cell.right - 1, cell.bottom), item, c);
            dc.MoveTo(cell.left, cell.bottom - 1);
            dc.LineTo(cell.right, cell.bottom - 1);
            dc.MoveTo(cell.right - 1, cell.top);
            dc.LineTo(cell.right - 1, cell.bottom);
            if (oldFont)
                dc.SelectObject(oldFont);
        }
        dc.MoveTo(left, y);
        dc.LineTo(left, y + height);
        if (selected)
            SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
        y += height;
    }
    dc.SelectObject(oldPen);
}

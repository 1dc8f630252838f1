// Printing report lists: columns split into pages across (or fitted), rows
// into pages down, and a 1,000-row list printed to a PDF file with the page
// count its geometry gives.
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

#include "platform/ui/tests/uitest.h"
#include "uiparts/reportlist/qorreportlistctrl.h"

namespace {

namespace t = platform::ui::testing;
using Ranges = std::vector<CPrintReportExtNCSBExtListCtrl::ColumnRange>;

std::vector<std::pair<int, int>> Pairs(const Ranges& ranges)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& r : ranges)
        out.emplace_back(r.first, r.last);
    return out;
}

TEST(PrintColumns, ColumnsFallOnPagesAcrossOrAreFitted)
{
    double scale = 0;
    EXPECT_EQ(Pairs(CPrintReportExtNCSBExtListCtrl::SplitColumns({300, 300, 500}, 700, false, scale)),
              (std::vector<std::pair<int, int>>{{0, 1}, {2, 2}}));
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(Pairs(CPrintReportExtNCSBExtListCtrl::SplitColumns({100, 900, 100}, 700, false, scale)),
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}))
        << "a column wider than the page gets a page of its own";
    EXPECT_EQ(Pairs(CPrintReportExtNCSBExtListCtrl::SplitColumns({300, 300, 500}, 700, true, scale)),
              (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_DOUBLE_EQ(scale, 700.0 / 1100.0);
    EXPECT_EQ(Pairs(CPrintReportExtNCSBExtListCtrl::SplitColumns({}, 700, true, scale)),
              (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_DOUBLE_EQ(scale, 700.0);
}

class Host : public CWnd {
public:
    Host() { CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0); }
    ~Host() override { DestroyWindow(); }
};

// PDF page size in points (the first MediaBox) and the number of pages.
struct PdfInfo {
    double width = 0, height = 0;
    int pages = 0;
};
PdfInfo ReadPdf(const QString& path)
{
    QFile file(path);
    PdfInfo info;
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const QString text = QString::fromLatin1(file.readAll());
    info.pages = static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
    const auto box = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)")).match(text);
    if (box.hasMatch()) {
        info.width = box.captured(1).toDouble();
        info.height = box.captured(2).toDouble();
    }
    return info;
}

class PrintListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 580, 380), &host, 3));
        CQorReportListColumnDescArray columns;
        columns.Add(CQorReportListColumnDesc(1, L"Agent"));
        columns.Add(CQorReportListColumnDesc(2, L"State"));
        list.Initialize(columns, L"", 0);
        list.SetColumnWidth(0, 200);
        list.SetColumnWidth(1, 200);
    }
    Host host;
    CQorReportListCtrl list;
};

TEST_F(PrintListTest, AThousandRowsPrintToAPdfWithTheExpectedPageCount)
{
    for (int i = 0; i < 1000; ++i) {
        CString name;
        name.Format(L"Agent %04d", i);
        list.InsertItem(i, name);
        list.SetItemText(i, 1, i % 2 ? L"Ready" : L"Talking");
    }
    list.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
    const QString docName = QStringLiteral("uiparts-print-%1").arg(QCoreApplication::applicationPid());
    list.m_strDocName = CString(docName.toStdWString().c_str());
    const QString pdf = QDir(QDir::tempPath()).filePath(docName + QStringLiteral(".pdf"));
    QFile::remove(pdf);
    // The default printer's printable height, as the print job gets it.
    CPrintDialog defaults(FALSE);
    defaults.m_pd.Flags |= PD_RETURNDC;
    ASSERT_TRUE(defaults.GetDefaults());
    const int printableHeight = ::GetDeviceCaps(defaults.GetPrinterDC(), VERTRES);
    const int printerDpi = ::GetDeviceCaps(defaults.GetPrinterDC(), LOGPIXELSY);
    ::DeleteDC(defaults.GetPrinterDC());
    t::SetPrintDialogHandler([](PRINTDLGW&) { return true; });
    list.Print();
    t::SetPrintDialogHandler(nullptr);
    const PdfInfo info = ReadPdf(pdf);
    ASSERT_GT(info.height, 0.0) << "no PDF at " << pdf.toStdString();

    // The geometry: pages are laid out in 96-dpi screen pixels inside 10 mm
    // margins of the printable area.
    ASSERT_GT(printerDpi, 0);
    const double pageHeightPx = printableHeight * 96.0 / printerDpi - 2 * (10.0 / 25.4 * 96.0);
    CRect row, header;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    list.QorGetHeaderCtrl()->GetWindowRect(&header);
    const int rowsPerPage = static_cast<int>((pageHeightPx - header.Height()) / row.Height());
    const int expected = (1000 + rowsPerPage - 1) / rowsPerPage;
    EXPECT_EQ(info.pages, expected) << rowsPerPage << " rows of " << row.Height() << " px a page";
    EXPECT_GT(info.pages, 10);
    EXPECT_TRUE(list.GetItemState(5, LVIS_SELECTED)) << "selected again after printing";
    QFile::remove(pdf);
    list.DestroyWindow();
}

TEST_F(PrintListTest, PagesGoAcrossBeforeDownAndAnEmptyListPrintsItsHeader)
{
    std::vector<QImage> pages;
    t::SetPrinterResolution(96);
    t::SetPrintedPageHandler([&](const std::wstring&, const QImage& page) { pages.push_back(page); });
    t::SetPrintDialogHandler([](PRINTDLGW&) { return true; });
    list.Print();
    EXPECT_EQ(pages.size(), 1u) << "an empty list: one page with the header";

    // Columns wider than a page: two pages across for each page down.
    pages.clear();
    list.SetColumnWidth(0, 900);
    list.SetColumnWidth(1, 900);
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, L"row");
    list.Print();
    ASSERT_EQ(pages.size(), 2u);
    QDir().mkpath(QStringLiteral(UIPARTS_TEST_OUTPUT_DIR));
    pages[0].save(QStringLiteral(UIPARTS_TEST_OUTPUT_DIR "/printed-page.png"));
    pages.clear();
    list.SetPrintFlags(QRL_PRINT_FIT_WIDTH);
    list.Print();
    EXPECT_EQ(pages.size(), 1u) << "fitted to one page across";
    t::SetPrintedPageHandler(nullptr);
    t::SetPrintDialogHandler(nullptr);
    t::SetPrinterResolution(0);
    list.DestroyWindow();
}

}  // namespace

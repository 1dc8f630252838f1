// Printing: MFC's print sequence over a printer DC, the page range from the
// print dialog, pages collected as images, and a document printed to a PDF
// file.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <string>
#include <vector>

#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

// A document of `pages` pages; page n has a black bar n * 10 pixels wide.
class BarDocument : public platform::ui::PrintSteps {
public:
    explicit BarDocument(UINT pages) : m_pages(pages) {}
    std::vector<std::string> calls;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        calls.push_back(pInfo->m_bPreview ? "prepare(preview)" : "prepare");
        if (m_pages)
            pInfo->SetMaxPage(m_pages);
        return platform::ui::DoPreparePrinting(pInfo, nullptr);
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo*) override
    {
        calls.push_back(pDC->IsPrinting() ? "begin(printing)" : "begin");
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        calls.push_back("dc" + std::to_string(pInfo->m_nCurPage));
        PrintSteps::OnPrepareDC(pDC, pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        calls.push_back("print" + std::to_string(pInfo->m_nCurPage));
        CRect bar(0, 0, static_cast<int>(pInfo->m_nCurPage) * 10, 20);
        pDC->FillSolidRect(&bar, RGB(0, 0, 0));
        pDC->TextOut(0, 40, L"Agent activity");
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }

private:
    UINT m_pages;
};

class PrintTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        t::SetPrinterResolution(72);
        t::SetPrintedPageHandler([this](const std::wstring& doc, const QImage& page) {
            documents.push_back(doc);
            pages.push_back(page);
        });
    }
    void TearDown() override
    {
        t::SetPrintedPageHandler(nullptr);
        t::SetPrintDialogHandler(nullptr);
        t::SetPrinterResolution(0);
        UiTest::TearDown();
    }
    // The width of the black bar at the top of a page.
    static int BarWidth(const QImage& page)
    {
        int x = 0;
        while (x < page.width() && page.pixelColor(x, 5) == QColor(0, 0, 0))
            ++x;
        return x;
    }
    std::vector<std::wstring> documents;
    std::vector<QImage> pages;
};

TEST_F(PrintTest, TheSequenceRunsPerPageAndThePagesAreCollected)
{
    BarDocument doc(3);
    ASSERT_TRUE(platform::ui::RunPrintJob(doc, L"Queues", nullptr, true));
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"prepare", "begin(printing)", "dc1", "print1", "dc2", "print2", "dc3",
                                                   "print3", "end"}));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(documents.front(), L"Queues");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(BarWidth(pages[static_cast<std::size_t>(i)]), (i + 1) * 10) << "page " << i + 1;
    // A page at 72 dots per inch is about as wide as the paper in points.
    EXPECT_GT(pages.front().width(), 500);
    EXPECT_LT(pages.front().width(), 700);
}

TEST_F(PrintTest, APreviewRunsTheSameSequenceOnTheDefaultPrinter)
{
    t::SetPrintDialogHandler([](PRINTDLGW&) {
        ADD_FAILURE() << "a preview asks no print dialog";
        return false;
    });
    BarDocument doc(2);
    ASSERT_TRUE(platform::ui::RunPrintPreview(doc, L"Queues", nullptr));
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"prepare(preview)", "begin(printing)", "dc1", "print1", "dc2",
                                                   "print2", "end"}));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(BarWidth(pages[1]), 20);
}

TEST_F(PrintTest, APreviewWindowAsksForThePagesItShows)
{
    // The real preview window this time, closed once it has drawn its pages.
    t::SetPrintedPageHandler(nullptr);
    t::SetUnscriptedModalHandler(nullptr);
    BarDocument doc(2);
    QTimer closer;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&closer, &QTimer::timeout, [&] {
        bool printed = std::find(doc.calls.begin(), doc.calls.end(), "print2") != doc.calls.end();
        if (!printed && waited.elapsed() < 5000)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QPrintPreviewDialog*>(w) && w->isVisible())
                w->close();
    });
    closer.start(20);
    ASSERT_TRUE(platform::ui::RunPrintPreview(doc, L"Queues", nullptr));
    EXPECT_EQ(doc.calls.front(), "prepare(preview)");
    EXPECT_NE(std::find(doc.calls.begin(), doc.calls.end(), "print2"), doc.calls.end());
    EXPECT_EQ(doc.calls.back(), "end");
}

TEST_F(PrintTest, WithoutAKnownLastPageOnePageIsPrinted)
{
    BarDocument doc(0);
    ASSERT_TRUE(platform::ui::RunPrintJob(doc, L"Report", nullptr, true));
    EXPECT_EQ(pages.size(), 1u);
}

TEST_F(PrintTest, ThePrintDialogChoosesTheRangeOrCancels)
{
    t::SetPrintDialogHandler([](PRINTDLGW& pd) {
        EXPECT_EQ(pd.nMinPage, 1);
        EXPECT_EQ(pd.nMaxPage, 5);
        pd.Flags |= PD_PAGENUMS;
        pd.nFromPage = 2;
        pd.nToPage = 3;
        return true;
    });
    BarDocument doc(5);
    ASSERT_TRUE(platform::ui::RunPrintJob(doc, L"Range", nullptr));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(BarWidth(pages[0]), 20);
    EXPECT_EQ(BarWidth(pages[1]), 30);

    pages.clear();
    t::SetPrintDialogHandler([](PRINTDLGW&) { return false; });
    BarDocument cancelled(5);
    EXPECT_FALSE(platform::ui::RunPrintJob(cancelled, L"Range", nullptr));
    EXPECT_EQ(cancelled.calls, std::vector<std::string>{"prepare"});
    EXPECT_TRUE(pages.empty());
}

TEST_F(PrintTest, ADocumentPrintsToAPdfFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::wstring file = (dir.path() + QStringLiteral("/agents.pdf")).toStdWString();
    CPrintDialog pd(FALSE);
    ASSERT_TRUE(pd.GetDefaults());
    CDC dc;
    ASSERT_TRUE(dc.Attach(pd.GetPrinterDC()));
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 72);
    DOCINFOW info{static_cast<int>(sizeof(DOCINFOW)), L"Agents", file.c_str(), nullptr, 0};
    ASSERT_GT(dc.StartDoc(&info), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.TextOut(50, 50, L"Agent list");
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    dc.Detach();
    EXPECT_EQ(pages.size(), 2u) << "the test sees the pages too";
    QFile pdf(QString::fromStdWString(file));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    QByteArray content = pdf.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    EXPECT_EQ(content.count("/Type /Page\n") + content.count("/Type /Page "), 2) << "two pages in the file";

    // Pages outside a document are refused.
    EXPECT_EQ(::StartPage(pd.GetPrinterDC()), SP_ERROR);
}

}  // namespace

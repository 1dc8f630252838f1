// The kit's print preview over a list: pages recorded as metafiles into the
// page cache, printed without a preview or shown in the preview window and
// paged and closed there by real clicks and keys.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "uitest.h"
#include "platform/ui/extpreview.h"
#include "platform/ui/profuis.h"

namespace t = platform::ui::testing;

namespace {

// Page n (1 first) has a black bar (n * 40) screen pixels wide and 20 high
// at the page's top-left corner. Built the way the report lists build on the
// kit's list wrappers, with their constructor flags.
using PrintableBase = CExtPPVW<CExtNCSB<CListCtrl>>;
class PrintableList : public PrintableBase {
public:
    PrintableList() : PrintableBase(true, false) {}
    UINT pages = 3;
    std::vector<std::string> log;
    CExtPPVW_HostWnd* endedHost = nullptr;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        log.push_back("prepare");
        if (!PrintableBase::OnPreparePrinting(pInfo))
            return FALSE;
        CDC printer;
        printer.Attach(pInfo->m_pPD->m_pd.hDC);
        int dpi = printer.GetDeviceCaps(LOGPIXELSX);
        CRect frame(0, 0, ::MulDiv(printer.GetDeviceCaps(HORZRES), 2540, dpi),
                    ::MulDiv(printer.GetDeviceCaps(VERTRES), 2540, dpi));
        OnPreparePrinting_Begin();
        bool ok = MetafileCache_Init(pages);
        for (UINT page = 0; ok && page < pages; ++page) {
            CString file = MetafileCache_GetFileName(page);
            LPCWSTR fileName = file.IsEmpty() ? nullptr : file.GetString();
            CMetaFileDC mf;
            ok = (m_bUseEnhancedMetafiles ? mf.CreateEnhanced(&printer, fileName, &frame, nullptr)
                                          : mf.Create(fileName)) != FALSE;
            if (!ok)
                break;
            mf.SetAttribDC(printer.m_hDC);
            int saved = mf.SaveDC();
            OnPrepareDC(&mf);
            mf.FillSolidRect(0, 0, static_cast<int>(page + 1) * 40, 20, RGB(0, 0, 0));
            mf.RestoreDC(saved);
            ok = m_bUseEnhancedMetafiles ? MetafileCache_SetAt(page, mf.CloseEnhanced(), fileName)
                                         : MetafileCache_SetAt(page, mf.Close(), fileName);
        }
        pInfo->SetMinPage(1);
        pInfo->SetMaxPage(pages);
        pInfo->m_nNumPreviewPages = pages;
        MetafileCache_InitComplete(ok);
        OnPreparePrinting_End(!ok);
        printer.Detach();
        return ok ? TRUE : FALSE;
    }
    void OnBeginPrintPreview(bool bPreviewMode) override
    {
        log.push_back(bPreviewMode ? "begin preview" : "begin print");
        PrintableBase::OnBeginPrintPreview(bPreviewMode);
    }
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CExtPPVW_HostWnd* pWndPP) override
    {
        PrintableBase::OnEndPrintPreview(pDC, pInfo, point, pWndPP);
        log.push_back(pWndPP ? "end preview" : "end print");
        endedHost = pWndPP;
    }
};

class ExtPreviewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        t::SetPrinterResolution(72);
        t::SetPrintedPageHandler([this](const std::wstring&, const QImage& page) { printed.push_back(page); });
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Reports", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                  nullptr, 0));
        list = std::make_unique<PrintableList>();
        ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &host, 1));
        EXPECT_TRUE(list->NcsbIsDelayedInitialization());
    }
    void TearDown() override
    {
        list.reset();
        host.DestroyWindow();
        t::SetPrintedPageHandler(nullptr);
        t::SetPrintDialogHandler(nullptr);
        t::SetPrinterResolution(0);
        UiTest::TearDown();
    }
    // Width of the black run along row y from x, in an image.
    static int RunWidth(const QImage& image, int x, int y)
    {
        int n = 0;
        while (x + n < image.width() && image.pixelColor(x + n, y).value() < 60)
            ++n;
        return n;
    }
    // The first dark pixel of a row.
    static int FirstDark(const QImage& image, int y)
    {
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).value() < 60)
                return x;
        return -1;
    }
    CWnd host;
    std::unique_ptr<PrintableList> list;
    std::vector<QImage> printed;
};

TEST_F(ExtPreviewTest, PrintingPlaysTheCachedPagesInsideTheMargins)
{
    struct Case {
        const char* what;
        bool disk;
        bool enhanced;
        int from, to;  // 0: all pages
        std::vector<int> pages;
    } cases[] = {
        {"pages in memory", false, true, 0, 0, {1, 2, 3}},
        {"pages on disk", true, true, 0, 0, {1, 2, 3}},
        {"classic metafiles", false, false, 0, 0, {1, 2, 3}},
        {"classic metafiles on disk", true, false, 0, 0, {1, 2, 3}},
        {"a range", false, true, 2, 3, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printed.clear();
        list->log.clear();
        list->MetafileCache_DiskModeSet(c.disk);
        list->m_bUseEnhancedMetafiles = c.enhanced;
        t::SetPrintDialogHandler([&](PRINTDLGW& pd) {
            if (c.from) {
                pd.Flags |= PD_PAGENUMS;
                pd.nFromPage = static_cast<WORD>(c.from);
                pd.nToPage = static_cast<WORD>(c.to);
            }
            return true;
        });
        ASSERT_TRUE(list->DoPrintPreview(false));
        EXPECT_EQ(list->log, (std::vector<std::string>{"prepare", "begin print", "end print"}));
        EXPECT_EQ(list->endedHost, nullptr);
        ASSERT_EQ(printed.size(), c.pages.size());
        // 72 printer dots per inch: a 10 mm margin is 28 dots; a screen pixel
        // three quarters of a dot.
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const QImage& page = printed[i];
            EXPECT_NEAR(FirstDark(page, 35), 28, 1) << "page " << c.pages[i];
            EXPECT_NEAR(RunWidth(page, 29, 35), c.pages[i] * 30, 2) << "page " << c.pages[i];
            EXPECT_EQ(FirstDark(page, 28 + 17), -1) << "the bar is 15 dots high";
        }
        EXPECT_EQ(list->MetafileCache_GetCount(), 0u) << "the pages go with the job";
    }
}

TEST_F(ExtPreviewTest, ACancelledPrintDialogPrintsNothing)
{
    t::SetPrintDialogHandler([](PRINTDLGW&) { return false; });
    EXPECT_FALSE(list->DoPrintPreview(false));
    EXPECT_EQ(list->log, (std::vector<std::string>{"prepare"}));
    EXPECT_TRUE(printed.empty());
    EXPECT_FALSE(list->IsPrintPreviewMode());
}

TEST_F(ExtPreviewTest, ThePreviewWindowPagesAndClosesByClicksAndKeys)
{
    t::SetPrintDialogHandler([](PRINTDLGW&) {
        ADD_FAILURE() << "a preview asks no print dialog";
        return false;
    });
    ASSERT_TRUE(list->DoPrintPreview(true));
    ASSERT_TRUE(list->IsPrintPreviewMode());
    CExtPPVW_HostWnd* preview = list->GetPrintPreviewHostWnd();
    ASSERT_NE(preview, nullptr);
    HWND previewWnd = preview->m_hWnd;
    EXPECT_TRUE(::IsWindowVisible(previewWnd));
    EXPECT_EQ(list->log, (std::vector<std::string>{"prepare", "begin preview"}));
    EXPECT_FALSE(list->DoPrintPreview(true)) << "one preview at a time";
    EXPECT_EQ(preview->GetPageCount(), 3u);

    // The page is drawn scaled into its rectangle: its bar grows by a page's
    // 40 screen pixels at the preview's scale.
    auto barOnScreen = [&] {
        preview->UpdateWindow();
        QImage image = t::Grab(previewWnd);
        CRect page = preview->GetPageRect();
        for (int y = page.top + 1; y < page.bottom - 1; ++y) {
            int x = FirstDark(image, y);
            if (x > page.left && x < page.right)
                return RunWidth(image, x, y + 2);
        }
        return 0;
    };
    CRect page = preview->GetPageRect();
    int width1 = barOnScreen();
    EXPECT_GT(width1, 0);
    CWnd* next = preview->GetDlgItem(CExtPPVW_HostWnd::ID_PP_NEXT);
    CWnd* prev = preview->GetDlgItem(CExtPPVW_HostWnd::ID_PP_PREV);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(prev->IsWindowEnabled());
    t::Click(next->m_hWnd);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    EXPECT_NEAR(barOnScreen(), width1 * 2, 2);
    t::Click(next->m_hWnd);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    EXPECT_FALSE(next->IsWindowEnabled());
    EXPECT_NEAR(barOnScreen(), width1 * 3, 3);
    EXPECT_GT(page.Height(), page.Width()) << "a portrait page keeps its shape";

    t::Key(VK_PRIOR);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    t::Key(VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(previewWnd));
    EXPECT_FALSE(list->IsPrintPreviewMode());
    EXPECT_EQ(list->log, (std::vector<std::string>{"prepare", "begin preview", "end preview"}));
    EXPECT_EQ(list->endedHost, preview);
    EXPECT_EQ(list->MetafileCache_GetCount(), 0u);
    EXPECT_TRUE(printed.empty());
}

TEST_F(ExtPreviewTest, PrintInThePreviewClosesItAndPrintsAfresh)
{
    t::SetPrintDialogHandler([](PRINTDLGW&) { return true; });
    ASSERT_TRUE(list->DoPrintPreview(true));
    CExtPPVW_HostWnd* preview = list->GetPrintPreviewHostWnd();
    HWND previewWnd = preview->m_hWnd;
    t::Click(preview->GetDlgItem(CExtPPVW_HostWnd::ID_PP_PRINT)->m_hWnd);
    EXPECT_FALSE(::IsWindow(previewWnd));
    EXPECT_EQ(list->log, (std::vector<std::string>{"prepare", "begin preview", "end preview", "prepare",
                                                   "begin print", "end print"}));
    EXPECT_EQ(printed.size(), 3u);
}

TEST_F(ExtPreviewTest, TheListGoingAwayClosesItsPreview)
{
    ASSERT_TRUE(list->DoPrintPreview(true));
    HWND previewWnd = list->GetPrintPreviewHostWnd()->m_hWnd;
    list->DestroyWindow();
    EXPECT_FALSE(::IsWindow(previewWnd));
    EXPECT_FALSE(list->IsPrintPreviewMode());
    EXPECT_EQ(list->log.back(), "end preview");
}

TEST_F(ExtPreviewTest, MetafilesPlayScaledAndReadBackFromTheirFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::wstring path = (dir.path() + QStringLiteral("/page.emf")).toStdWString();
    CMetaFileDC mf;
    CRect frame(0, 0, 2540, 2540);  // one inch: 96 screen pixels
    ASSERT_TRUE(mf.CreateEnhanced(nullptr, path.c_str(), &frame, nullptr));
    mf.FillSolidRect(0, 0, 48, 24, RGB(255, 0, 0));
    HENHMETAFILE recorded = mf.CloseEnhanced();
    ASSERT_NE(recorded, nullptr);
    HENHMETAFILE read = ::GetEnhMetaFile(path.c_str());
    ASSERT_NE(read, nullptr);
    RECT readFrame{};
    ASSERT_TRUE(::GetEnhMetaFileFrame(read, &readFrame));
    EXPECT_EQ(CRect(readFrame), frame);

    // A classic metafile made on its own has no frame: it keeps its size.
    CMetaFileDC classic;
    ASSERT_TRUE(classic.Create());
    classic.FillSolidRect(0, 0, 48, 24, RGB(255, 0, 0));
    auto frameless = reinterpret_cast<HENHMETAFILE>(classic.Close());

    struct Case {
        HENHMETAFILE file;
        RECT target;
        int redWidth, redHeight;
    } cases[] = {
        {frameless, {0, 0, 192, 192}, 48, 24},
        {recorded, {0, 0, 96, 96}, 48, 24},
        {read, {0, 0, 96, 96}, 48, 24},
        {read, {0, 0, 192, 192}, 96, 48},  // twice the frame: twice the size
        {recorded, {10, 10, 58, 58}, 24, 12},
    };
    for (const Case& c : cases) {
        CDC mem;
        ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(200, 200, 1, 32, nullptr));
        CBitmap* old = mem.SelectObject(&bitmap);
        mem.FillSolidRect(0, 0, 200, 200, RGB(255, 255, 255));
        ASSERT_TRUE(::PlayEnhMetaFile(mem.m_hDC, c.file, &c.target));
        int w = 0, h = 0;
        while (mem.GetPixel(c.target.left + w, c.target.top) == RGB(255, 0, 0))
            ++w;
        while (mem.GetPixel(c.target.left, c.target.top + h) == RGB(255, 0, 0))
            ++h;
        EXPECT_EQ(w, c.redWidth) << c.target.right;
        EXPECT_EQ(h, c.redHeight) << c.target.right;
        mem.SelectObject(old);
    }
    EXPECT_TRUE(::DeleteEnhMetaFile(recorded));
    EXPECT_FALSE(::DeleteEnhMetaFile(recorded));
    EXPECT_TRUE(::DeleteEnhMetaFile(read));
    EXPECT_TRUE(::DeleteMetaFile(reinterpret_cast<HMETAFILE>(frameless)));

    // A file that is not a page, or a cut one, reads as nothing.
    QFile file(QString::fromStdWString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    file.resize(bytes.size() / 2);
    file.close();
    EXPECT_EQ(::GetEnhMetaFile(path.c_str()), nullptr);
    EXPECT_EQ(::GetEnhMetaFile((dir.path() + QStringLiteral("/missing.emf")).toStdWString().c_str()), nullptr);
}

TEST_F(ExtPreviewTest, TheCacheRefusesWhatItCannotHold)
{
    CExtPPVW_MetafileCache cache;
    EXPECT_FALSE(cache.MetafileCache_Init(0));
    EXPECT_FALSE(cache.MetafileCache_Init(CExtPPVW_MetafileCache::g_nMaxPageCount + 1));
    ASSERT_TRUE(cache.MetafileCache_Init(2));
    CMetaFileDC mf;
    ASSERT_TRUE(mf.Create());
    HMETAFILE page = mf.Close();
    EXPECT_FALSE(cache.MetafileCache_SetAt(2, page));
    EXPECT_FALSE(cache.MetafileCache_SetAt(0, static_cast<HENHMETAFILE>(nullptr)));
    EXPECT_TRUE(cache.MetafileCache_SetAt(1, page));
    EXPECT_EQ(cache.MetafileCache_GetAt(0), nullptr);
    EXPECT_NE(cache.MetafileCache_GetAt(1), nullptr);
    EXPECT_TRUE(cache.MetafileCache_GetFileName(0).IsEmpty()) << "pages kept in memory have no file";
    cache.MetafileCache_Clean();
    EXPECT_FALSE(::DeleteMetaFile(page)) << "the cache deleted the page it held";
}

}  // namespace

// The static splitter in a frame (panes side by side, the bar dragged with
// the mouse) and OLE drag and drop: the data a source offers as a drop
// target reads it, through Qt's drag events.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "uitest.h"
#include "../src/internal.h"

namespace t = platform::ui::testing;

namespace {

class PaneView : public CView {
    DECLARE_DYNCREATE(PaneView)
};
IMPLEMENT_DYNCREATE(PaneView, CView)

class SplitFrame : public CFrameWnd {
public:
    CSplitterWnd m_split;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        if (!m_split.CreateStatic(this, 1, 2))
            return FALSE;
        return m_split.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(120, 100), pContext) &&
               m_split.CreateView(0, 1, RUNTIME_CLASS(PaneView), CSize(100, 100), pContext);
    }
};

class SplitterTest : public UiTest {};

TEST_F(SplitterTest, PanesSitSideBySideAndTheBarMovesWithTheMouse)
{
    auto* frame = new SplitFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"Split", WS_OVERLAPPEDWINDOW, CRect(50, 50, 550, 400)));
    HWND hwnd = frame->m_hWnd;
    frame->ShowWindow(SW_SHOW);
    t::ProcessEvents(20);
    CSplitterWnd& split = frame->m_split;
    CWnd* left = split.GetPane(0, 0);
    CWnd* right = split.GetPane(0, 1);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    int row = -1, col = -1;
    EXPECT_TRUE(split.IsChildPane(right, &row, &col));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 1);
    // The splitter fills the frame; the first column has its ideal width.
    CRect client, splitRect, l, r;
    split.GetClientRect(&client);
    EXPECT_GT(client.Width(), 300);
    left->GetWindowRect(&l);
    right->GetWindowRect(&r);
    split.ScreenToClient(&l);
    split.ScreenToClient(&r);
    EXPECT_EQ(l.left, 0);
    EXPECT_EQ(l.Width(), 120);
    EXPECT_EQ(r.left, 120 + split.m_cxSplitterGap);
    EXPECT_EQ(r.right, client.right);
    EXPECT_EQ(l.Height(), client.Height());

    // Dragging the bar 60 pixels right widens the first pane by as much.
    QWidget* w = platform::ui::detail::State(split.m_hWnd)->widget;
    QPoint from(120 + split.m_cxSplitterGap / 2, client.Height() / 2);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, from + QPoint(60, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(60, 0));
    int cur = 0, minimum = 0;
    split.GetColumnInfo(0, cur, minimum);
    EXPECT_EQ(cur, 180);
    left->GetWindowRect(&l);
    EXPECT_EQ(l.Width(), 180);
    ::DestroyWindow(hwnd);
}

constexpr LPCWSTR kFormatName = L"Qor Agent Ids";

// Records every call and accepts copies of text and of the private format.
class RecordingTarget : public COleDropTarget {
public:
    std::vector<std::string> calls;
    CPoint lastPoint;
    DWORD lastKeys = 0;
    std::wstring droppedText;
    std::string droppedIds;
    CLIPFORMAT ids = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(kFormatName));

    DROPEFFECT Answer(COleDataObject* data) const
    {
        return data->IsDataAvailable(ids) || data->IsDataAvailable(CF_UNICODETEXT) ? DROPEFFECT_COPY
                                                                                    : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint point) override
    {
        calls.push_back("enter");
        lastPoint = point;
        lastKeys = keys;
        return Answer(data);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint point) override
    {
        calls.push_back("over");
        lastPoint = point;
        lastKeys = keys;
        return Answer(data);
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override
    {
        calls.push_back(effect == DROPEFFECT_COPY ? "drop:copy" : "drop:other");
        lastPoint = point;
        if (HGLOBAL text = data->GetGlobalData(CF_UNICODETEXT)) {
            droppedText = static_cast<const wchar_t*>(::GlobalLock(text));
            ::GlobalUnlock(text);
            ::GlobalFree(text);
        }
        if (HGLOBAL block = data->GetGlobalData(ids)) {
            droppedIds.assign(static_cast<const char*>(::GlobalLock(block)), ::GlobalSize(block));
            ::GlobalUnlock(block);
            ::GlobalFree(block);
        }
        return TRUE;
    }
};

class DragDropTest : public UiTest {};

TEST_F(DragDropTest, DropTargetReadsWhatTheSourceOffers)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, L"AfxWnd", L"Target", WS_OVERLAPPED | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                             nullptr));
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&wnd));
    QWidget* w = platform::ui::detail::State(wnd.m_hWnd)->widget;
    EXPECT_TRUE(w->acceptDrops());

    COleDataSource source;
    const char ids[] = "17,42";
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(ids) - 1);
    std::memcpy(::GlobalLock(block), ids, sizeof(ids) - 1);
    ::GlobalUnlock(block);
    source.CacheGlobalData(target.ids, block);
    const wchar_t text[] = L"Agent 17";
    source.CacheData(CF_UNICODETEXT, text, sizeof(text));
    std::unique_ptr<QMimeData> mime(source.MakeMimeData());

    COleDataObject probe;
    probe.AttachMime(mime.get());
    EXPECT_TRUE(probe.IsDataAvailable(target.ids));
    EXPECT_TRUE(probe.IsDataAvailable(CF_TEXT));
    EXPECT_FALSE(probe.IsDataAvailable(static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Other"))));

    // Qt's drag events as a drag across the window delivers them.
    QPoint at(30, 40);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_EQ(target.lastPoint, CPoint(30, 40));
    EXPECT_EQ(target.lastKeys, static_cast<DWORD>(MK_LBUTTON | MK_CONTROL));
    QDragMoveEvent move(QPoint(50, 60), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &move);
    EXPECT_EQ(target.lastPoint, CPoint(50, 60));
    QDropEvent drop(QPointF(55, 65), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(target.droppedText, L"Agent 17");
    EXPECT_EQ(target.droppedIds, "17,42");
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "drop:copy"}));

    // Data the target does not want is refused.
    target.calls.clear();
    QMimeData other;
    other.setData("application/octet-stream", "x");
    QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &refused);
    EXPECT_EQ(refused.dropAction(), Qt::IgnoreAction);
    EXPECT_EQ(target.calls, std::vector<std::string>{"enter"});

    target.Revoke();
    EXPECT_FALSE(w->acceptDrops());
}

// An edit that takes dropped files as its text.
class FileEdit : public CEdit {
public:
    std::vector<std::wstring> files;
    CPoint point{-1, -1};
    BOOL inClient = FALSE;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DROPFILES) {
            auto drop = reinterpret_cast<HDROP>(wParam);
            const UINT count = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                std::wstring name(::DragQueryFile(drop, i, nullptr, 0) + 1, L'\0');
                name.resize(::DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size())));
                files.push_back(name);
            }
            POINT pt{};
            inClient = ::DragQueryPoint(drop, &pt);
            point = pt;
            ::DragFinish(drop);
            ::DragFinish(drop);  // a second end does no harm
            EXPECT_EQ(::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u) << "ended";
            return 0;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

TEST_F(DragDropTest, FilesDroppedOnAnAcceptingEditArriveAsDropFiles)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, L"AfxWnd", L"Host", WS_OVERLAPPED | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
    FileEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 210, 40), &host, 7));
    QWidget* w = platform::ui::detail::State(edit.m_hWnd)->widget;
    auto dropOn = [&](const QMimeData& mime) {
        QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w, &enter);
        QDropEvent drop(QPointF(12, 8), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w, &drop);
        return drop.isAccepted();
    };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/agents.csv")),
                   QUrl(QStringLiteral("https://example.invalid/not-a-file")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/queues.csv"))});

    dropOn(files);
    EXPECT_TRUE(edit.files.empty()) << "not accepting files yet";

    edit.DragAcceptFiles(TRUE);
    EXPECT_TRUE(dropOn(files));
    EXPECT_EQ(edit.files, (std::vector<std::wstring>{L"/tmp/agents.csv", L"/tmp/queues.csv"})) << "local files only";
    EXPECT_NEAR(edit.point.x, 12, 3) << "client coordinates (less the border)";
    EXPECT_NEAR(edit.point.y, 8, 3);
    EXPECT_TRUE(edit.inClient);

    // Text is the edit's own business still.
    edit.files.clear();
    QMimeData text;
    text.setText(QStringLiteral("just text"));
    dropOn(text);
    EXPECT_TRUE(edit.files.empty());

    edit.DragAcceptFiles(FALSE);
    dropOn(files);
    EXPECT_TRUE(edit.files.empty());
    edit.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace

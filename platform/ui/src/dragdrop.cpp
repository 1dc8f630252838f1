// OLE drag and drop over QDrag and Qt's drag events.
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "internal.h"
#include "platform/textconv.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/shell.h"

using namespace platform::ui::detail;

namespace platform::ui {

QString MimeTypeOfFormat(CLIPFORMAT format)
{
    if (format == CF_UNICODETEXT || format == CF_TEXT)
        return QStringLiteral("text/plain");
    wchar_t name[256] = L"";
    if (::GetClipboardFormatNameW(format, name, 256) <= 0)
        return QString();
    return QStringLiteral("application/x-qor-clipboard;name=") + ToQString(name);
}

}  // namespace platform::ui

namespace {

HGLOBAL BlockOf(const void* data, std::size_t size)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    if (void* p = ::GlobalLock(block)) {
        if (size)
            std::memcpy(p, data, size);
        ::GlobalUnlock(block);
    }
    return block;
}

Qt::DropActions ToQtActions(DWORD effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

DROPEFFECT FromQtAction(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return DROPEFFECT_COPY;
    case Qt::MoveAction: return DROPEFFECT_MOVE;
    case Qt::LinkAction: return DROPEFFECT_LINK;
    default: return DROPEFFECT_NONE;
    }
}

DROPEFFECT FromQtActions(Qt::DropActions actions)
{
    DROPEFFECT e = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction)
        e |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        e |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        e |= DROPEFFECT_LINK;
    return e;
}

// One effect of those the target answered, preferring what the source
// proposed (the modifier keys decide it).
Qt::DropAction ChosenAction(DROPEFFECT answer, Qt::DropAction proposed)
{
    if (FromQtAction(proposed) & answer)
        return proposed;
    if (answer & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (answer & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (answer & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

DWORD KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    DWORD state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        state |= 0x0020;  // MK_ALT
    return state;
}

}  // namespace

// --- COleDataObject
COleDataObject::COleDataObject() = default;
COleDataObject::~COleDataObject() = default;

BOOL COleDataObject::AttachClipboard()
{
    if (!QGuiApplication::instance() || !IsGuiThread())
        return FALSE;
    m_data = QGuiApplication::clipboard()->mimeData();
    return m_data != nullptr;
}

void COleDataObject::Release() { m_data = nullptr; }

void COleDataObject::AttachMime(const QMimeData* data) { m_data = data; }

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const
{
    if (!m_data)
        return FALSE;
    if (cfFormat == CF_UNICODETEXT || cfFormat == CF_TEXT)
        return m_data->hasText();
    if (cfFormat == CF_HDROP)
        return m_data->hasUrls();
    QString type = platform::ui::MimeTypeOfFormat(cfFormat);
    return !type.isEmpty() && m_data->hasFormat(type);
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat) const
{
    if (!IsDataAvailable(cfFormat))
        return nullptr;
    if (cfFormat == CF_UNICODETEXT) {
        std::wstring text = FromQString(m_data->text());
        return BlockOf(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
    if (cfFormat == CF_TEXT) {
        std::string narrow = platform::WideToCodePage(FromQString(m_data->text()), CP_ACP);
        return BlockOf(narrow.c_str(), narrow.size() + 1);
    }
    QByteArray bytes = m_data->data(platform::ui::MimeTypeOfFormat(cfFormat));
    return BlockOf(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::vector<CLIPFORMAT> COleDataObject::GetFormats() const
{
    std::vector<CLIPFORMAT> formats;
    if (!m_data)
        return formats;
    if (m_data->hasText()) {
        formats.push_back(static_cast<CLIPFORMAT>(CF_UNICODETEXT));
        formats.push_back(static_cast<CLIPFORMAT>(CF_TEXT));
    }
    const QString prefix = QStringLiteral("application/x-qor-clipboard;name=");
    for (const QString& type : m_data->formats()) {
        if (!type.startsWith(prefix))
            continue;
        std::wstring name = FromQString(type.mid(prefix.size()));
        formats.push_back(static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(name.c_str())));
    }
    return formats;
}

// --- COleDropSource
SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    if (bEscapePressed)
        return DRAGDROP_S_CANCEL;
    return (dwKeyState & (MK_LBUTTON | MK_RBUTTON)) ? S_OK : DRAGDROP_S_DROP;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

BOOL COleDropSource::OnBeginDrag(CWnd*) { return TRUE; }

// --- COleDataSource
COleDataSource::COleDataSource() = default;
COleDataSource::~COleDataSource() = default;

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal)
{
    if (!hGlobal)
        return;
    SIZE_T size = ::GlobalSize(hGlobal);
    if (const void* p = ::GlobalLock(hGlobal)) {
        CacheData(cfFormat, p, size);
        ::GlobalUnlock(hGlobal);
    }
    ::GlobalFree(hGlobal);
}

void COleDataSource::CacheData(CLIPFORMAT cfFormat, const void* data, SIZE_T size)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [cfFormat](const Entry& e) { return e.format == cfFormat; });
    std::vector<BYTE> copy(bytes, bytes + (bytes ? size : 0));
    if (it != m_entries.end())
        it->bytes = std::move(copy);
    else
        m_entries.push_back(Entry{cfFormat, std::move(copy)});
}

void COleDataSource::Empty() { m_entries.clear(); }

QMimeData* COleDataSource::MakeMimeData() const
{
    auto* mime = new QMimeData;
    for (const Entry& e : m_entries) {
        if (e.format == CF_UNICODETEXT) {
            // Up to the terminator: the block may be longer than the text.
            std::size_t n = e.bytes.size() / sizeof(wchar_t);
            std::wstring text(reinterpret_cast<const wchar_t*>(e.bytes.data()), n);
            text.resize(std::wcslen(text.c_str()));
            mime->setText(ToQString(text));
        } else if (e.format == CF_TEXT) {
            if (mime->hasText())
                continue;  // the wide text wins
            std::string narrow(reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size());
            narrow.resize(std::strlen(narrow.c_str()));
            mime->setText(ToQString(platform::CodePageToWide(narrow, CP_ACP)));
        } else {
            QString type = platform::ui::MimeTypeOfFormat(e.format);
            if (!type.isEmpty())
                mime->setData(type, QByteArray(reinterpret_cast<const char*>(e.bytes.data()),
                                               static_cast<qsizetype>(e.bytes.size())));
        }
    }
    return mime;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT, COleDropSource* pDropSource)
{
    if (!QGuiApplication::instance() || !IsGuiThread() || m_entries.empty())
        return DROPEFFECT_NONE;
    // The drag starts from the window under the mouse (the one that saw the press).
    QWidget* source = nullptr;
    if (HWND capture = ::GetCapture())
        if (WndState* s = State(capture))
            source = s->widget;
    if (!source)
        if (WndState* s = State(::GetFocus()))
            source = s->widget;
    if (!source)
        return DROPEFFECT_NONE;
    COleDropSource defaultSource;
    if (!pDropSource)
        pDropSource = &defaultSource;
    if (!pDropSource->OnBeginDrag(CWnd::FromHandle(::GetCapture())))
        return DROPEFFECT_NONE;
    ::ReleaseCapture();
    auto* drag = new QDrag(source);
    drag->setMimeData(MakeMimeData());
    Qt::DropAction result = drag->exec(ToQtActions(dwEffects), Qt::CopyAction);
    return FromQtAction(result) & dwEffects;
}

void COleDataSource::SetClipboard()
{
    if (!QGuiApplication::instance() || !IsGuiThread())
        return;
    QGuiApplication::clipboard()->setMimeData(MakeMimeData());
}

// --- COleDropTarget
class COleDropTarget::Filter final : public QObject {
public:
    Filter(COleDropTarget* target, HWND hwnd) : m_target(target), m_hwnd(hwnd) {}

    void Watch(QWidget* w)
    {
        if (!w)
            return;
        w->setAcceptDrops(true);
        w->installEventFilter(this);
        m_watched.emplace_back(w);
    }

    void Unwatch()
    {
        for (const QPointer<QWidget>& w : m_watched)
            if (w) {
                w->removeEventFilter(this);
                w->setAcceptDrops(false);
            }
        m_watched.clear();
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return Handle(static_cast<QWidget*>(o), static_cast<QDropEvent*>(e));
        case QEvent::DragLeave:
            if (m_inside) {
                m_inside = false;
                if (CWnd* wnd = CWnd::FromHandle(m_hwnd))
                    m_target->OnDragLeave(wnd);
            }
            return true;
        default:
            return false;
        }
    }

private:
    bool Handle(QWidget* w, QDropEvent* e)
    {
        CWnd* wnd = CWnd::FromHandle(m_hwnd);
        if (!wnd)
            return false;
        // The point in the window's client coordinates.
        QPoint global = w->mapToGlobal(e->position().toPoint());
        POINT pt{global.x(), global.y()};
        ::ScreenToClient(m_hwnd, &pt);
        CPoint point(pt.x, pt.y);
        DWORD keys = KeyState(e->buttons(), e->modifiers());
        COleDataObject data;
        data.AttachMime(e->mimeData());
        if (e->type() == QEvent::Drop) {
            m_inside = false;
            DROPEFFECT proposed = FromQtAction(e->proposedAction());
            DROPEFFECT result = m_target->OnDropEx(wnd, &data, proposed, FromQtActions(e->possibleActions()), point);
            if (result == static_cast<DROPEFFECT>(-1))
                result = m_target->OnDrop(wnd, &data, m_lastEffect ? m_lastEffect : proposed, point)
                             ? (m_lastEffect ? m_lastEffect : proposed)
                             : DROPEFFECT_NONE;
            Qt::DropAction action = ChosenAction(result, e->proposedAction());
            if (action == Qt::IgnoreAction) {
                e->ignore();
            } else {
                e->setDropAction(action);
                e->accept();
            }
            return true;
        }
        DROPEFFECT answer;
        if (e->type() == QEvent::DragEnter) {
            m_inside = true;
            answer = m_target->OnDragEnter(wnd, &data, keys, point);
        } else {
            m_target->OnDragScroll(wnd, keys, point);
            answer = m_target->OnDragOver(wnd, &data, keys, point);
        }
        Qt::DropAction action = ChosenAction(answer & ~DROPEFFECT_SCROLL, e->proposedAction());
        m_lastEffect = FromQtAction(action);
        if (action == Qt::IgnoreAction) {
            // Still told of later moves, so the answer may change.
            e->setDropAction(Qt::IgnoreAction);
            e->accept();
            if (auto* move = dynamic_cast<QDragMoveEvent*>(e))
                move->ignore(QRect());
        } else {
            e->setDropAction(action);
            e->accept();
        }
        return true;
    }

    COleDropTarget* m_target;
    HWND m_hwnd;
    bool m_inside = false;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
    std::vector<QPointer<QWidget>> m_watched;
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    WndState* s = State(hwnd);
    if (!s || !s->widget || !IsGuiThread())
        return FALSE;
    Revoke();
    m_hWnd = hwnd;
    m_filter = std::make_unique<Filter>(this, hwnd);
    m_filter->Watch(s->widget);
    if (s->peer)
        for (QWidget* inner : s->peer->InputChildren())
            m_filter->Watch(inner);
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_filter)
        m_filter->Unwatch();
    m_filter.reset();
    m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return static_cast<DROPEFFECT>(-1);
}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

// --- files dropped on a window
namespace {

struct DroppedFiles {
    POINT point{};
    bool inClient = false;
    std::vector<std::wstring> files;
};

std::mutex& DropsMutex()
{
    static std::mutex m;
    return m;
}

// The drops not ended yet: DragFinish ends each once.
std::set<DroppedFiles*>& LiveDrops()
{
    static std::set<DroppedFiles*> drops;
    return drops;
}

DroppedFiles* LiveDrop(HDROP drop)
{
    auto* d = static_cast<DroppedFiles*>(drop);
    std::lock_guard lock(DropsMutex());
    return LiveDrops().count(d) ? d : nullptr;
}

std::vector<std::wstring> LocalFiles(const QMimeData* mime)
{
    std::vector<std::wstring> files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files.push_back(FromQString(QDir::toNativeSeparators(url.toLocalFile())));
    return files;
}

// Turns drags of local files over a widget of the window into WM_DROPFILES.
class FileDropFilter final : public QObject {
public:
    FileDropFilter(HWND hwnd, QObject* parent) : QObject(parent), m_hwnd(hwnd) {}
    HWND Window() const { return m_hwnd; }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop)
            return false;
        auto* de = static_cast<QDropEvent*>(e);
        const std::vector<std::wstring> files = LocalFiles(de->mimeData());
        if (files.empty())
            return false;  // not files: the widget's own drops (text) go on
        de->setDropAction(Qt::CopyAction);
        de->accept();
        if (e->type() != QEvent::Drop || !::IsWindow(m_hwnd))
            return true;
        auto* drop = new DroppedFiles;
        drop->files = files;
        const QPoint global = static_cast<QWidget*>(o)->mapToGlobal(de->position().toPoint());
        POINT pt{global.x(), global.y()};
        ::ScreenToClient(m_hwnd, &pt);
        RECT client{};
        ::GetClientRect(m_hwnd, &client);
        drop->point = pt;
        drop->inClient = ::PtInRect(&client, pt) != FALSE;
        {
            std::lock_guard lock(DropsMutex());
            LiveDrops().insert(drop);
        }
        ::SendMessageW(m_hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(static_cast<HDROP>(drop)), 0);
        return true;
    }

private:
    HWND m_hwnd;
};

}  // namespace

void platform::ui::detail::ApplyAcceptFiles(HWND window)
{
    WndState* s = State(window);
    if (!s || !s->widget)
        return;
    const bool accept = (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
    std::vector<QWidget*> widgets{s->widget.data()};
    if (s->peer)
        for (QWidget* inner : s->peer->InputChildren())
            widgets.push_back(inner);
    for (QWidget* w : widgets) {
        FileDropFilter* filter = nullptr;
        for (auto* f : w->findChildren<FileDropFilter*>(Qt::FindDirectChildrenOnly))
            if (f->Window() == window)
                filter = f;
        if (accept && !filter) {
            w->installEventFilter(new FileDropFilter(window, w));
            w->setAcceptDrops(true);
        } else if (!accept && filter) {
            delete filter;
        }
    }
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT count)
{
    DroppedFiles* d = LiveDrop(drop);
    if (!d)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(d->files.size());
    if (index >= d->files.size())
        return 0;
    const std::wstring& name = d->files[index];
    if (!file)
        return static_cast<UINT>(name.size());
    if (count == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(name.size(), count - 1);
    std::copy_n(name.c_str(), n, file);
    file[n] = L'\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point)
{
    DroppedFiles* d = LiveDrop(drop);
    if (!d || !point)
        return FALSE;
    *point = d->point;
    return d->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop)
{
    auto* d = static_cast<DroppedFiles*>(drop);
    {
        std::lock_guard lock(DropsMutex());
        if (!LiveDrops().erase(d))
            return;
    }
    delete d;
}

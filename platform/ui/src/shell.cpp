// Global memory blocks, the clipboard, tray icons and the choosers.
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>

#include "gdi/gdiimpl.h"
#include "internal.h"
#include "peers.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/ui/shell.h"

using namespace platform::ui::detail;

// --- global memory
namespace {

constexpr SIZE_T kMaxBlock = SIZE_T(1) << 30;

struct Block {
    std::unique_ptr<BYTE[]> data;
    SIZE_T size = 0;
    UINT flags = 0;
    int locks = 0;
};

struct Blocks {
    std::mutex mutex;
    std::map<std::uintptr_t, Block> blocks;
    std::uintptr_t next = 0x1000;  // moveable handles: small even ids
};

Blocks& AllBlocks()
{
    static Blocks* blocks = new Blocks;
    return *blocks;
}

std::uintptr_t Key(HGLOBAL h) { return reinterpret_cast<std::uintptr_t>(h); }

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (bytes > kMaxBlock) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Block b;
    b.size = bytes;
    b.flags = flags;
    b.data.reset(new (std::nothrow) BYTE[bytes ? bytes : 1]);
    if (!b.data) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT)
        std::memset(b.data.get(), 0, bytes ? bytes : 1);
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    std::uintptr_t key;
    if (flags & GMEM_MOVEABLE) {
        key = all.next;
        all.next += 8;
    } else {
        key = reinterpret_cast<std::uintptr_t>(b.data.get());
    }
    all.blocks.emplace(key, std::move(b));
    return reinterpret_cast<HGLOBAL>(key);
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags)
{
    if (bytes > kMaxBlock) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    auto it = all.blocks.find(Key(memory));
    if (it == all.blocks.end()) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Block& b = it->second;
    if (!(b.flags & GMEM_MOVEABLE) && bytes > b.size) {
        // A fixed block cannot move.
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[bytes ? bytes : 1]);
    if (!data) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memcpy(data.get(), b.data.get(), std::min(b.size, bytes));
    if (bytes > b.size && (flags & GMEM_ZEROINIT))
        std::memset(data.get() + b.size, 0, bytes - b.size);
    if (!(b.flags & GMEM_MOVEABLE)) {
        std::memcpy(b.data.get(), data.get(), bytes);
        b.size = bytes;
        return memory;
    }
    b.data = std::move(data);
    b.size = bytes;
    return memory;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    auto it = all.blocks.find(Key(memory));
    if (it == all.blocks.end()) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++it->second.locks;
    return it->second.data.get();
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    auto it = all.blocks.find(Key(memory));
    if (it == all.blocks.end() || it->second.locks == 0)
        return FALSE;
    return --it->second.locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    auto it = all.blocks.find(Key(memory));
    return it == all.blocks.end() ? 0 : it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    auto it = all.blocks.find(Key(memory));
    if (it == all.blocks.end()) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    all.blocks.erase(it);
    return nullptr;
}

// --- clipboard
namespace {

struct ClipboardState {
    HWND openBy = nullptr;
    bool open = false;
    bool emptied = false;
    HWND owner = nullptr;
    std::unique_ptr<QMimeData> pending;         // what SetClipboardData gathered
    std::map<UINT, HGLOBAL> handedOut;          // blocks GetClipboardData made
    std::map<UINT, std::wstring> names;         // registered formats
};

ClipboardState& Clip()
{
    static ClipboardState state;
    return state;
}

// Registered formats travel as one MIME type each.
const QString kRegisteredPrefix = QStringLiteral("application/x-qor-clipboard;name=");

QString MimeOf(UINT format)
{
    auto& names = Clip().names;
    auto it = names.find(format);
    if (it == names.end())
        return QString();
    return kRegisteredPrefix + ToQString(it->second);
}

void DropHandedOut()
{
    for (auto& [f, h] : Clip().handedOut)
        ::GlobalFree(h);
    Clip().handedOut.clear();
}

HGLOBAL BlockOf(const void* data, std::size_t size)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h)
        return nullptr;
    std::memcpy(::GlobalLock(h), data, size);
    ::GlobalUnlock(h);
    return h;
}

QByteArray BytesOf(HANDLE data)
{
    auto h = static_cast<HGLOBAL>(data);
    SIZE_T size = ::GlobalSize(h);
    void* p = ::GlobalLock(h);
    if (!p)
        return QByteArray();
    QByteArray bytes(static_cast<const char*>(p), static_cast<qsizetype>(size));
    ::GlobalUnlock(h);
    return bytes;
}

}  // namespace

BOOL OpenClipboard(HWND owner)
{
    ClipboardState& c = Clip();
    if (c.open) {
        ::SetLastError(5);  // ERROR_ACCESS_DENIED: another opener has it
        return FALSE;
    }
    c.open = true;
    c.openBy = owner;
    c.emptied = false;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& c = Clip();
    if (!c.open)
        return FALSE;
    if (c.pending && QGuiApplication::instance() && IsGuiThread())
        QGuiApplication::clipboard()->setMimeData(c.pending.release());
    c.pending.reset();
    c.open = false;
    DropHandedOut();
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& c = Clip();
    if (!c.open)
        return FALSE;
    c.pending = std::make_unique<QMimeData>();
    c.emptied = true;
    c.owner = c.openBy;
    DropHandedOut();
    if (QGuiApplication::instance() && IsGuiThread())
        QGuiApplication::clipboard()->clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& c = Clip();
    if (!c.open || !data)
        return nullptr;
    if (!c.pending)
        c.pending = std::make_unique<QMimeData>();
    QByteArray bytes = BytesOf(data);
    switch (format) {
    case CF_UNICODETEXT: {
        // Wide text up to its NUL.
        const auto* w = reinterpret_cast<const wchar_t*>(bytes.constData());
        std::size_t n = static_cast<std::size_t>(bytes.size()) / sizeof(wchar_t);
        std::size_t len = 0;
        while (len < n && w[len])
            ++len;
        c.pending->setText(ToQString(std::wstring(w, len)));
        break;
    }
    case CF_TEXT: {
        std::string narrow(bytes.constData(), strnlen(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        c.pending->setText(ToQString(platform::CodePageToWide(narrow, CP_ACP)));
        break;
    }
    case CF_BITMAP: {
        if (auto o = platform::ui::gdi::GetObj(static_cast<HBITMAP>(data), platform::ui::gdi::Kind::Bitmap))
            c.pending->setImageData(*o->image);
        ::DeleteObject(static_cast<HBITMAP>(data));  // the clipboard owns it now
        return data;
    }
    default: {
        QString mime = MimeOf(format);
        if (mime.isEmpty())
            return nullptr;
        c.pending->setData(mime, bytes);
        break;
    }
    }
    ::GlobalFree(static_cast<HGLOBAL>(data));  // the clipboard owns it now
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& c = Clip();
    if (!c.open || !QGuiApplication::instance() || !IsGuiThread())
        return nullptr;
    const QMimeData* mime = c.pending ? c.pending.get() : QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return nullptr;
    if (auto it = c.handedOut.find(format); it != c.handedOut.end())
        return it->second;
    HGLOBAL block = nullptr;
    switch (format) {
    case CF_UNICODETEXT:
        if (mime->hasText()) {
            std::wstring w = FromQString(mime->text());
            block = BlockOf(w.c_str(), (w.size() + 1) * sizeof(wchar_t));
        }
        break;
    case CF_TEXT:
        if (mime->hasText()) {
            std::string narrow = platform::WideToCodePage(FromQString(mime->text()), CP_ACP);
            block = BlockOf(narrow.c_str(), narrow.size() + 1);
        }
        break;
    default: {
        QString type = MimeOf(format);
        if (!type.isEmpty() && mime->hasFormat(type)) {
            QByteArray bytes = mime->data(type);
            block = BlockOf(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
        break;
    }
    }
    if (block)
        c.handedOut[format] = block;
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (!QGuiApplication::instance() || !IsGuiThread())
        return FALSE;
    const QMimeData* mime = Clip().pending ? Clip().pending.get() : QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return FALSE;
    switch (format) {
    case CF_UNICODETEXT:
    case CF_TEXT: return mime->hasText() ? TRUE : FALSE;
    case CF_BITMAP:
    case CF_DIB: return mime->hasImage() ? TRUE : FALSE;
    default: {
        QString type = MimeOf(format);
        return !type.isEmpty() && mime->hasFormat(type) ? TRUE : FALSE;
    }
    }
}

UINT RegisterClipboardFormatW(LPCWSTR name)
{
    if (!name || !*name) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Registered formats share the id space of registered messages.
    UINT id = ::RegisterWindowMessageW((std::wstring(L"Clipboard:") + name).c_str());
    if (id)
        Clip().names[id] = name;
    return id;
}

int GetClipboardFormatNameW(UINT format, LPWSTR name, int maxCount)
{
    auto& names = Clip().names;
    auto it = names.find(format);
    if (it == names.end() || !name || maxCount <= 0)
        return 0;
    return static_cast<int>(CopyText(it->second, name, static_cast<std::size_t>(maxCount)));
}

UINT EnumClipboardFormats(UINT format)
{
    // Text is kept as Unicode, so its Unicode form comes first (as the UI
    // service lists it and as Windows does for text put there as Unicode).
    std::vector<UINT> present;
    for (UINT f : {CF_UNICODETEXT, CF_TEXT, CF_BITMAP})
        if (IsClipboardFormatAvailable(f))
            present.push_back(f);
    for (auto& [f, n] : Clip().names)
        if (IsClipboardFormatAvailable(f))
            present.push_back(f);
    if (format == 0)
        return present.empty() ? 0 : present.front();
    auto it = std::find(present.begin(), present.end(), format);
    return it == present.end() || it + 1 == present.end() ? 0 : *(it + 1);
}

int CountClipboardFormats()
{
    int n = 0;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
        ++n;
    return n;
}

HWND GetClipboardOwner() { return Clip().owner; }

// --- the clipboard as byte blocks (the UI service)
namespace platform::ui::detail {

namespace {

// Opens the clipboard for one service call and closes it again.
class ServiceClipboard {
public:
    explicit ServiceClipboard(HWND owner)
        : m_open(QGuiApplication::instance() && IsGuiThread() && ::OpenClipboard(owner))
    {
    }
    ~ServiceClipboard()
    {
        if (m_open)
            ::CloseClipboard();
    }
    ServiceClipboard(const ServiceClipboard&) = delete;
    ServiceClipboard& operator=(const ServiceClipboard&) = delete;
    bool IsOpen() const { return m_open; }
    const QMimeData* Data() const { return m_open ? QGuiApplication::clipboard()->mimeData() : nullptr; }

private:
    bool m_open;
};

std::vector<BYTE> WithZero(const std::string& bytes, std::size_t zeroBytes)
{
    std::vector<BYTE> out(bytes.begin(), bytes.end());
    out.resize(out.size() + zeroBytes, 0);
    return out;
}

// The text of a CF_UNICODETEXT or CF_TEXT block up to its terminating zero.
std::wstring TextOfBlock(UINT format, const std::vector<BYTE>& bytes)
{
    if (format == CF_UNICODETEXT) {
        std::size_t units = bytes.size() / 2;
        for (std::size_t i = 0; i < units; ++i)
            if (bytes[2 * i] == 0 && bytes[2 * i + 1] == 0) {
                units = i;
                break;
            }
        return platform::Utf16LEToWide(bytes.data(), units * 2);
    }
    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    return platform::CodePageToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), length), CP_ACP);
}

}  // namespace

std::optional<std::vector<UINT>> ClipboardFormatsAsBytes(HWND owner)
{
    ServiceClipboard clip(owner);
    if (!clip.IsOpen())
        return std::nullopt;
    std::vector<UINT> formats;
    const QMimeData* mime = clip.Data();
    if (!mime)
        return formats;
    // Qt keeps text as Unicode, so the Unicode form comes first, as on a
    // clipboard whose text was put there as Unicode.
    if (mime->hasText()) {
        formats.push_back(CF_UNICODETEXT);
        formats.push_back(CF_TEXT);
    }
    for (const QString& type : mime->formats()) {
        if (!type.startsWith(kRegisteredPrefix))
            continue;
        std::wstring name = FromQString(type.mid(kRegisteredPrefix.size()));
        UINT format = ::RegisterClipboardFormatW(name.c_str());
        if (format && std::find(formats.begin(), formats.end(), format) == formats.end())
            formats.push_back(format);
    }
    return formats;
}

std::optional<std::vector<BYTE>> ClipboardBytes(HWND owner, UINT format)
{
    ServiceClipboard clip(owner);
    const QMimeData* mime = clip.Data();
    if (!mime)
        return std::nullopt;
    switch (format) {
    case CF_UNICODETEXT:
        if (!mime->hasText())
            return std::nullopt;
        return WithZero(platform::WideToUtf16LE(FromQString(mime->text())), 2);
    case CF_TEXT:
        if (!mime->hasText())
            return std::nullopt;
        return WithZero(platform::WideToCodePage(FromQString(mime->text()), CP_ACP), 1);
    default: {
        QString type = MimeOf(format);
        if (type.isEmpty() || !mime->hasFormat(type))
            return std::nullopt;
        QByteArray bytes = mime->data(type);
        return std::vector<BYTE>(bytes.begin(), bytes.end());
    }
    }
}

bool SetClipboardBytes(HWND owner, const std::vector<platform::ClipboardEntry>& entries)
{
    auto data = std::make_unique<QMimeData>();
    const platform::ClipboardEntry* text = nullptr;
    for (const platform::ClipboardEntry& e : entries) {
        if (e.format == CF_UNICODETEXT || e.format == CF_TEXT) {
            // The Unicode form wins; the ANSI one stands in only without it.
            if (!text || e.format == CF_UNICODETEXT || text->format == CF_TEXT)
                text = &e;
            continue;
        }
        QString type = MimeOf(e.format);
        if (type.isEmpty())
            return false;
        data->setData(type, QByteArray(reinterpret_cast<const char*>(e.bytes.data()),
                                       static_cast<qsizetype>(e.bytes.size())));
    }
    if (text)
        data->setText(ToQString(TextOfBlock(text->format, text->bytes)));
    ServiceClipboard clip(owner);
    if (!clip.IsOpen() || !::EmptyClipboard())
        return false;
    Clip().pending = std::move(data);
    return true;
}

}  // namespace platform::ui::detail

// --- tray icons
namespace {

struct TrayEntry {
    platform::ui::TrayIcon icon;
    std::unique_ptr<QSystemTrayIcon> shown;
};

std::vector<TrayEntry>& Tray()
{
    static std::vector<TrayEntry> icons;
    return icons;
}

bool UseSystemTray()
{
    return QGuiApplication::instance() && IsGuiThread() && QSystemTrayIcon::isSystemTrayAvailable() &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

std::wstring Field(const WCHAR* text, std::size_t capacity)
{
    std::size_t n = 0;
    while (n < capacity && text[n])
        ++n;
    return std::wstring(text, n);
}

void Post(const platform::ui::TrayIcon& icon, UINT mouseMessage)
{
    if (icon.callbackMessage && ::IsWindow(icon.window))
        ::PostMessageW(icon.window, icon.callbackMessage, icon.id, static_cast<LPARAM>(mouseMessage));
}

void Show(TrayEntry& e)
{
    if (!UseSystemTray())
        return;
    if (!e.shown) {
        e.shown = std::make_unique<QSystemTrayIcon>();
        HWND window = e.icon.window;
        UINT id = e.icon.id;
        QObject::connect(e.shown.get(), &QSystemTrayIcon::activated, [window, id](QSystemTrayIcon::ActivationReason r) {
            switch (r) {
            case QSystemTrayIcon::Trigger:
                platform::ui::SimulateTrayEvent(window, id, WM_LBUTTONDOWN);
                platform::ui::SimulateTrayEvent(window, id, WM_LBUTTONUP);
                break;
            case QSystemTrayIcon::DoubleClick: platform::ui::SimulateTrayEvent(window, id, WM_LBUTTONDBLCLK); break;
            case QSystemTrayIcon::Context:
                platform::ui::SimulateTrayEvent(window, id, WM_RBUTTONDOWN);
                platform::ui::SimulateTrayEvent(window, id, WM_RBUTTONUP);
                break;
            default: break;
            }
        });
        QObject::connect(e.shown.get(), &QSystemTrayIcon::messageClicked,
                         [window, id] { platform::ui::SimulateTrayEvent(window, id, NIN_BALLOONUSERCLICK); });
    }
    if (auto o = platform::ui::gdi::GetObj(reinterpret_cast<HGDIOBJ>(e.icon.icon), platform::ui::gdi::Kind::Bitmap))
        e.shown->setIcon(QIcon(QPixmap::fromImage(*o->image)));
    e.shown->setToolTip(ToQString(e.icon.tip));
    e.shown->setVisible(!e.icon.hidden);
}

void Apply(platform::ui::TrayIcon& icon, const NOTIFYICONDATAW& d, bool balloonNow, TrayEntry* entry)
{
    if (d.uFlags & NIF_MESSAGE)
        icon.callbackMessage = d.uCallbackMessage;
    if (d.uFlags & NIF_ICON)
        icon.icon = d.hIcon;
    if (d.uFlags & NIF_TIP)
        icon.tip = Field(d.szTip, 128);
    if (d.uFlags & NIF_STATE)
        icon.hidden = (d.dwState & d.dwStateMask & NIS_HIDDEN) != 0;
    if (d.uFlags & NIF_INFO) {
        icon.balloon = Field(d.szInfo, 256);
        icon.balloonTitle = Field(d.szInfoTitle, 64);
        icon.balloonFlags = d.dwInfoFlags;
        icon.balloonTimeout = d.uTimeout;
        if (balloonNow && entry && entry->shown && !icon.balloon.empty()) {
            QSystemTrayIcon::MessageIcon kind = QSystemTrayIcon::NoIcon;
            switch (icon.balloonFlags & 0x0F) {
            case NIIF_INFO: kind = QSystemTrayIcon::Information; break;
            case NIIF_WARNING: kind = QSystemTrayIcon::Warning; break;
            case NIIF_ERROR: kind = QSystemTrayIcon::Critical; break;
            default: break;
            }
            entry->shown->showMessage(ToQString(icon.balloonTitle), ToQString(icon.balloon), kind,
                                      static_cast<int>(icon.balloonTimeout ? icon.balloonTimeout : 10000));
        }
    }
}

}  // namespace

BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATA data)
{
    if (!data) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& icons = Tray();
    auto it = std::find_if(icons.begin(), icons.end(),
                           [data](const TrayEntry& e) { return e.icon.window == data->hWnd && e.icon.id == data->uID; });
    switch (message) {
    case NIM_ADD: {
        if (it != icons.end())
            return FALSE;
        TrayEntry e;
        e.icon.window = data->hWnd;
        e.icon.id = data->uID;
        Apply(e.icon, *data, false, nullptr);
        icons.push_back(std::move(e));
        Show(icons.back());
        Apply(icons.back().icon, *data, true, &icons.back());
        return TRUE;
    }
    case NIM_MODIFY:
        if (it == icons.end())
            return FALSE;
        Apply(it->icon, *data, true, &*it);
        Show(*it);
        return TRUE;
    case NIM_DELETE:
        if (it == icons.end())
            return FALSE;
        icons.erase(it);
        return TRUE;
    case NIM_SETFOCUS:
    case NIM_SETVERSION:
        return it == icons.end() ? FALSE : TRUE;
    default:
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

namespace platform::ui {

std::vector<TrayIcon> TrayIcons()
{
    std::vector<TrayIcon> out;
    for (const TrayEntry& e : Tray())
        out.push_back(e.icon);
    return out;
}

bool SimulateTrayEvent(HWND window, UINT id, UINT mouseMessage)
{
    for (const TrayEntry& e : Tray()) {
        if (e.icon.window == window && e.icon.id == id) {
            Post(e.icon, mouseMessage);
            return true;
        }
    }
    return false;
}

}  // namespace platform::ui

// --- choosers
namespace {

// "Name\0*.txt\0...\0\0" of OPENFILENAME as MFC's "Name|*.txt|...||".
std::wstring FilterFromPairs(LPCWSTR pairs)
{
    std::wstring out;
    if (!pairs)
        return out;
    for (LPCWSTR p = pairs; *p; p += std::wcslen(p) + 1) {
        out += p;
        out += L'|';
    }
    return out + L"|";
}

std::wstring WithDefaultExtension(std::wstring path, const std::wstring& ext)
{
    if (ext.empty())
        return path;
    std::size_t slash = path.find_last_of(L"/\\");
    std::size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        path += L"." + ext;
    return path;
}

bool RunFileChooser(OPENFILENAMEW* ofn, bool save)
{
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return false;
    std::wstring initial = ofn->lpstrFile[0] ? ofn->lpstrFile : L"";
    if (initial.empty() && ofn->lpstrInitialDir)
        initial = ofn->lpstrInitialDir;
    std::optional<std::wstring> chosen = platform::GetUiService().PickFile(
        save ? platform::FileDialogKind::Save : platform::FileDialogKind::Open, ofn->lpstrTitle ? ofn->lpstrTitle : L"",
        FilterFromPairs(ofn->lpstrFilter), initial);
    if (!chosen)
        return false;
    std::wstring path = WithDefaultExtension(*chosen, ofn->lpstrDefExt ? ofn->lpstrDefExt : L"");
    if (path.size() + 1 > ofn->nMaxFile) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::copy(path.begin(), path.end(), ofn->lpstrFile);
    ofn->lpstrFile[path.size()] = 0;
    std::size_t slash = path.find_last_of(L"/\\");
    std::size_t name = slash == std::wstring::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of(L'.');
    ofn->nFileOffset = static_cast<WORD>(std::min<std::size_t>(name, 0xFFFF));
    ofn->nFileExtension = static_cast<WORD>(dot != std::wstring::npos && dot >= name ? std::min<std::size_t>(dot + 1, 0xFFFF) : 0);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle)
        CopyText(path.substr(name), ofn->lpstrFileTitle, ofn->nMaxFileTitle);
    return true;
}

}  // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return RunFileChooser(ofn, false) ? TRUE : FALSE; }
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return RunFileChooser(ofn, true) ? TRUE : FALSE; }

BOOL ChooseColorW(CHOOSECOLORW* cc)
{
    if (!cc)
        return FALSE;
    std::optional<COLORREF> chosen = platform::ui::PickColor((cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0);
    if (!chosen)
        return FALSE;
    cc->rgbResult = *chosen;
    return TRUE;
}

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFolderPickerDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_defExt(lpszDefExt ? lpszDefExt : L""),
      m_filter(lpszFilter ? lpszFilter : L"")
{
    m_fileBuffer.assign(MAX_PATH * 16, L'\0');
    if (lpszFileName)
        std::wcsncpy(m_fileBuffer.data(), lpszFileName, m_fileBuffer.size() - 1);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : m_defExt.GetString();
}

INT_PTR CFileDialog::DoModal()
{
    std::wstring initial = m_ofn.lpstrFile && m_ofn.lpstrFile[0] ? m_ofn.lpstrFile : L"";
    if (initial.empty() && m_ofn.lpstrInitialDir)
        initial = m_ofn.lpstrInitialDir;
    std::wstring filter = m_filter.GetString();
    if (filter.empty() && m_ofn.lpstrFilter)
        filter = FilterFromPairs(m_ofn.lpstrFilter);
    std::optional<std::wstring> chosen = platform::GetUiService().PickFile(
        m_bOpenFileDialog ? platform::FileDialogKind::Open : platform::FileDialogKind::Save,
        m_ofn.lpstrTitle ? m_ofn.lpstrTitle : L"", filter, initial);
    m_paths.clear();
    if (!chosen)
        return IDCANCEL;
    std::wstring path = m_bOpenFileDialog ? *chosen : WithDefaultExtension(*chosen, m_defExt.GetString());
    m_paths.emplace_back(path);
    if (m_ofn.lpstrFile && m_ofn.nMaxFile > path.size())
        CopyText(path, m_ofn.lpstrFile, m_ofn.nMaxFile);
    return IDOK;
}

CString CFileDialog::GetPathName() const { return m_paths.empty() ? CString() : m_paths.front(); }

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    CString path = GetPathName();
    int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return slash < 0 ? CString() : path.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const
{
    return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    auto index = reinterpret_cast<std::uintptr_t>(pos);
    if (index == 0 || index > m_paths.size()) {
        pos = nullptr;
        return CString();
    }
    CString path = m_paths[index - 1];
    pos = index < m_paths.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return path;
}

CFolderPickerDialog::CFolderPickerDialog(LPCWSTR lpszFolder, DWORD, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_path(lpszFolder ? lpszFolder : L"")
{
    m_ofn.lStructSize = sizeof m_ofn;
}

INT_PTR CFolderPickerDialog::DoModal()
{
    std::optional<std::wstring> chosen =
        platform::GetUiService().PickFolder(m_ofn.lpstrTitle ? m_ofn.lpstrTitle : L"", m_path.GetString());
    if (!chosen)
        return IDCANCEL;
    m_path = chosen->c_str();
    return IDOK;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_cc.lStructSize = sizeof m_cc;
    m_cc.rgbResult = clrInit;
    m_cc.Flags = dwFlags | (clrInit ? CC_RGBINIT : 0);
    m_cc.lpCustColors = GetSavedCustomColors();
}

INT_PTR CColorDialog::DoModal() { return ::ChooseColorW(&m_cc) ? IDOK : IDCANCEL; }

COLORREF* CColorDialog::GetSavedCustomColors()
{
    static COLORREF colors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return colors;
}

// Page metafiles recorded on QPicture, the page cache (in memory or in a
// private temporary folder), the printing mix-in's printing and preview, and
// the preview host window.
#include "platform/ui/extpreview.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPicture>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <map>

#include "gdi/gdiimpl.h"
#include "internal.h"
#include "platform/ui/msgmap.h"

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)
IMPLEMENT_DYNAMIC(CExtPPVW_HostWnd, CWnd)

using namespace platform::ui::gdi;
using platform::ui::detail::ToQString;

namespace {

struct MetaFile {
    QPicture picture;
    QSize frameDevice;  // the page in the recording device's pixels; empty: as drawn
    QRect frameHM;      // hundredths of a millimetre
    int dpi = 96;
};

using MetaRef = std::shared_ptr<MetaFile>;

// The metafiles behind their handles; ids are never reused.
struct MetaTable {
    std::map<std::uintptr_t, MetaRef> files;
    std::uintptr_t next = 1;
};

MetaTable& Table()
{
    static MetaTable table;
    return table;
}

std::uintptr_t AddMeta(MetaRef meta)
{
    std::uintptr_t id = Table().next++;
    Table().files.emplace(id, std::move(meta));
    return id;
}

MetaRef FindMeta(std::uintptr_t id)
{
    auto it = Table().files.find(id);
    return it == Table().files.end() ? nullptr : it->second;
}

bool RemoveMeta(std::uintptr_t id) { return Table().files.erase(id) > 0; }

std::uintptr_t IdOf(HENHMETAFILE h) { return reinterpret_cast<std::uintptr_t>(h); }
std::uintptr_t IdOf(HMETAFILE h) { return reinterpret_cast<std::uintptr_t>(h); }

// The file form of a page: a tag, the frame, the resolution and the
// picture's bytes.
constexpr quint32 kFileTag = 0x51505057;  // "WPPQ"
constexpr qint32 kMaxPictureBytes = 256 * 1024 * 1024;

bool SaveMeta(const MetaFile& meta, const std::wstring& path)
{
    QFile file(ToQString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << kFileTag << qint32(meta.frameHM.left()) << qint32(meta.frameHM.top()) << qint32(meta.frameHM.width())
        << qint32(meta.frameHM.height()) << qint32(meta.frameDevice.width()) << qint32(meta.frameDevice.height())
        << qint32(meta.dpi) << qint32(meta.picture.size());
    out.writeRawData(meta.picture.data(), static_cast<int>(meta.picture.size()));
    return out.status() == QDataStream::Ok && file.flush();
}

MetaRef LoadMeta(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 tag = 0;
    qint32 l = 0, t = 0, w = 0, h = 0, dw = 0, dh = 0, dpi = 0, size = 0;
    in >> tag >> l >> t >> w >> h >> dw >> dh >> dpi >> size;
    if (in.status() != QDataStream::Ok || tag != kFileTag || size < 0 || size > kMaxPictureBytes ||
        size > file.size() - file.pos() || dpi <= 0 || w < 0 || h < 0 || dw < 0 || dh < 0)
        return nullptr;
    QByteArray bytes(size, Qt::Uninitialized);
    if (in.readRawData(bytes.data(), size) != size)
        return nullptr;
    auto meta = std::make_shared<MetaFile>();
    meta->picture.setData(bytes.constData(), static_cast<uint>(size));
    if (meta->picture.isNull())
        return nullptr;
    meta->frameHM = QRect(l, t, w, h);
    meta->frameDevice = QSize(dw, dh);
    meta->dpi = dpi;
    return meta;
}

// Plays a picture into `target` (logical units of the DC), scaled from the
// recorded frame; a null target plays it 1:1.
BOOL Play(HDC hdc, MetaFile& meta, const RECT* target)
{
    DcRef d = GetDc(hdc);
    if (!d)
        return FALSE;
    Paint p(*d);
    if (!p)
        return FALSE;
    p->save();
    if (target) {
        // Without a frame the drawing keeps its recorded size.
        p->translate(target->left, target->top);
        QSize frame = meta.frameDevice;
        if (frame.width() > 0 && frame.height() > 0)
            p->scale(static_cast<qreal>(target->right - target->left) / frame.width(),
                     static_cast<qreal>(target->bottom - target->top) / frame.height());
    }
    // A picture scales itself by the device's resolution on playback; pages
    // are recorded in device pixels, so that is undone here.
    QPaintDevice* device = p->device();
    if (device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        p->scale(static_cast<qreal>(meta.picture.logicalDpiX()) / device->logicalDpiX(),
                 static_cast<qreal>(meta.picture.logicalDpiY()) / device->logicalDpiY());
    meta.picture.play(&*p);
    p->restore();
    return TRUE;
}

}  // namespace

// --- metafile functions
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hemf, const RECT* lprect)
{
    MetaRef meta = FindMeta(IdOf(hemf));
    if (!meta || !lprect)
        return FALSE;
    return Play(hdc, *meta, lprect);
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf)
{
    MetaRef meta = FindMeta(IdOf(hmf));
    return meta ? Play(hdc, *meta, nullptr) : FALSE;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hemf) { return RemoveMeta(IdOf(hemf)) ? TRUE : FALSE; }
BOOL DeleteMetaFile(HMETAFILE hmf) { return RemoveMeta(IdOf(hmf)) ? TRUE : FALSE; }

HENHMETAFILE GetEnhMetaFileW(LPCWSTR lpszFileName)
{
    if (!lpszFileName)
        return nullptr;
    MetaRef meta = LoadMeta(ToQString(lpszFileName));
    return meta ? reinterpret_cast<HENHMETAFILE>(AddMeta(std::move(meta))) : nullptr;
}

BOOL GetEnhMetaFileFrame(HENHMETAFILE hemf, LPRECT lpFrame)
{
    MetaRef meta = FindMeta(IdOf(hemf));
    if (!meta || !lpFrame)
        return FALSE;
    *lpFrame = RECT{meta->frameHM.left(), meta->frameHM.top(), meta->frameHM.left() + meta->frameHM.width(),
                    meta->frameHM.top() + meta->frameHM.height()};
    return TRUE;
}

// --- CMetaFileDC
struct CMetaFileDC::Recording {
    MetaRef meta = std::make_shared<MetaFile>();
    std::wstring file;
};

CMetaFileDC::CMetaFileDC() = default;

CMetaFileDC::~CMetaFileDC()
{
    if (m_recording) {
        HENHMETAFILE h = CloseEnhanced();
        ::DeleteEnhMetaFile(h);
    }
}

BOOL CMetaFileDC::Create(LPCWSTR lpszFilename) { return CreateEnhanced(nullptr, lpszFilename, nullptr, nullptr); }

BOOL CMetaFileDC::CreateEnhanced(CDC* pDCRef, LPCWSTR lpszFileName, LPCRECT lpBounds, LPCWSTR)
{
    if (m_hDC || m_recording)
        return FALSE;
    auto rec = std::make_unique<Recording>();
    rec->file = lpszFileName ? lpszFileName : L"";
    HDC ref = pDCRef ? (pDCRef->m_hAttribDC ? pDCRef->m_hAttribDC : pDCRef->m_hDC) : nullptr;
    DcRef refDc = ref ? GetDc(ref) : nullptr;
    int dpi = refDc ? refDc->logPixels : 96;
    rec->meta->dpi = dpi;
    if (lpBounds && lpBounds->right > lpBounds->left && lpBounds->bottom > lpBounds->top) {
        rec->meta->frameHM = QRect(lpBounds->left, lpBounds->top, lpBounds->right - lpBounds->left,
                                   lpBounds->bottom - lpBounds->top);
        rec->meta->frameDevice = QSize(::MulDiv(rec->meta->frameHM.width(), dpi, 2540),
                                       ::MulDiv(rec->meta->frameHM.height(), dpi, 2540));
    }
    auto d = std::make_shared<Dc>();
    d->type = DcType::Picture;
    d->device = &rec->meta->picture;
    d->logPixels = dpi;
    QSize size = !rec->meta->frameDevice.isEmpty() ? rec->meta->frameDevice
                 : refDc                           ? refDc->bounds.size()
                                                   : QSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    d->bounds = QRect(QPoint(0, 0), size);
    d->ownPainter = std::make_unique<QPainter>();
    if (!d->ownPainter->begin(&rec->meta->picture))
        return FALSE;
    d->painter = d->ownPainter.get();
    SelectDefaultObjects(*d);
    HDC hdc = AddDc(d);
    if (!hdc || !Attach(hdc))
        return FALSE;
    m_hAttribDC = ref ? ref : hdc;
    m_recording = std::move(rec);
    return TRUE;
}

void CMetaFileDC::SetAttribDC(HDC hDC) { m_hAttribDC = hDC ? hDC : m_hDC; }

HENHMETAFILE CMetaFileDC::CloseEnhanced()
{
    if (!m_recording || !m_hDC)
        return nullptr;
    if (DcRef d = GetDc(m_hDC)) {
        if (d->ownPainter && d->ownPainter->isActive())
            d->ownPainter->end();
        d->painter = nullptr;
    }
    std::unique_ptr<Recording> rec = std::move(m_recording);
    // A metafile made without a frame takes the page of its attribute DC.
    if (rec->meta->frameDevice.isEmpty() && m_hAttribDC && m_hAttribDC != m_hDC) {
        if (DcRef attrib = GetDc(m_hAttribDC); attrib && attrib->device && attrib->logPixels > 0) {
            QSize page = attrib->bounds.size();
            rec->meta->dpi = attrib->logPixels;
            rec->meta->frameDevice = page;
            rec->meta->frameHM = QRect(0, 0, ::MulDiv(page.width(), 2540, attrib->logPixels),
                                       ::MulDiv(page.height(), 2540, attrib->logPixels));
        }
    }
    HDC hdc = Detach();
    ::DeleteDC(hdc);
    m_hAttribDC = nullptr;
    if (!rec->file.empty() && !SaveMeta(*rec->meta, rec->file))
        return nullptr;
    return reinterpret_cast<HENHMETAFILE>(AddMeta(rec->meta));
}

HMETAFILE CMetaFileDC::Close()
{
    // Both kinds live in the same table; only how they are played differs.
    return reinterpret_cast<HMETAFILE>(CloseEnhanced());
}

// --- CExtPPVW_MetafileCache
CExtPPVW_MetafileCache::CExtPPVW_MetafileCache() = default;

CExtPPVW_MetafileCache::~CExtPPVW_MetafileCache() { CExtPPVW_MetafileCache::MetafileCache_Clean(); }

bool CExtPPVW_MetafileCache::MetafileCache_Init(UINT nPageCount)
{
    MetafileCache_Clean();
    if (nPageCount == 0 || nPageCount > g_nMaxPageCount)
        return false;
    if (m_bDiskMode) {
        // A folder of our own, readable by this user only.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/ppvw-XXXXXX"));
        if (!dir.isValid())
            return false;
        dir.setAutoRemove(false);
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_folder = platform::ui::detail::FromQString(dir.path());
    }
    m_pages.resize(nPageCount);
    return true;
}

CString CExtPPVW_MetafileCache::MetafileCache_GetFileName(UINT nPage) const
{
    if (!m_bDiskMode || m_folder.empty() || nPage >= m_pages.size())
        return CString();
    CString name;
    name.Format(L"%s/page%05u.emf", m_folder.c_str(), nPage);
    return name;
}

bool CExtPPVW_MetafileCache::MetafileCache_SetAt(UINT nPage, HENHMETAFILE hEMF, LPCWSTR strFileName)
{
    if (nPage >= m_pages.size() || !hEMF)
        return false;
    Page& page = m_pages[nPage];
    if (page.hEMF)
        ::DeleteEnhMetaFile(page.hEMF);
    page.hEMF = nullptr;
    page.file = strFileName ? strFileName : L"";
    if (page.file.empty() || !m_bDiskMode)
        page.hEMF = hEMF;  // kept in memory
    else
        ::DeleteEnhMetaFile(hEMF);  // read back from its file when shown
    return true;
}

bool CExtPPVW_MetafileCache::MetafileCache_SetAt(UINT nPage, HMETAFILE hMF, LPCWSTR strFileName)
{
    return MetafileCache_SetAt(nPage, reinterpret_cast<HENHMETAFILE>(hMF), strFileName);
}

void CExtPPVW_MetafileCache::MetafileCache_InitComplete(bool bSuccess)
{
    m_bComplete = bSuccess;
    if (!bSuccess)
        MetafileCache_Clean();
}

HENHMETAFILE CExtPPVW_MetafileCache::MetafileCache_GetAt(UINT nPage)
{
    if (nPage >= m_pages.size())
        return nullptr;
    Page& page = m_pages[nPage];
    if (!page.hEMF && !page.file.empty())
        page.hEMF = ::GetEnhMetaFileW(page.file.c_str());
    return page.hEMF;
}

void CExtPPVW_MetafileCache::MetafileCache_Clean()
{
    for (Page& page : m_pages) {
        if (page.hEMF)
            ::DeleteEnhMetaFile(page.hEMF);
        if (!page.file.empty())
            QFile::remove(ToQString(page.file));
    }
    m_pages.clear();
    if (!m_folder.empty())
        QDir(ToQString(m_folder)).removeRecursively();
    m_folder.clear();
    m_bComplete = false;
}

// --- CExtPPVW_Printable
CExtPPVW_Printable::CExtPPVW_Printable() = default;

CExtPPVW_Printable::~CExtPPVW_Printable()
{
    if (m_pWndPP)
        m_pWndPP->OnPreviewClose();
}

BOOL CExtPPVW_Printable::OnPreparePrinting(CPrintInfo* pInfo)
{
    CWnd* wnd = OnGetPrintableWnd();
    if (!pInfo || !wnd || !::IsWindow(wnd->GetSafeHwnd()))
        return FALSE;
    return platform::ui::DoPreparePrinting(pInfo, wnd);
}

int CExtPPVW_Printable::stat_GetScreenLogPixels()
{
    CWindowDC screen(nullptr);
    return screen.GetDeviceCaps(LOGPIXELSX);
}

void CExtPPVW_Printable::OnPreparePrinting_Begin() {}
void CExtPPVW_Printable::OnPreparePrinting_End(bool) {}

void CExtPPVW_Printable::OnPrepareDC(CDC* pDC, CPrintInfo*)
{
    if (!pDC || !pDC->m_hDC)
        return;
    HDC attrib = pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->m_hDC;
    int dpi = ::GetDeviceCaps(attrib, LOGPIXELSX);
    int screen = stat_GetScreenLogPixels();
    if (dpi <= 0 || screen <= 0)
        return;
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowOrg(0, 0);
    pDC->SetWindowExt(screen, screen);
    pDC->SetViewportExt(dpi, dpi);
    pDC->SetViewportOrg(::MulDiv(m_sizeMarginLT.cx, dpi, 2540), ::MulDiv(m_sizeMarginLT.cy, dpi, 2540));
}

void CExtPPVW_Printable::OnBeginPrintPreview(bool) {}
void CExtPPVW_Printable::OnEndPrintPreview(CDC*, CPrintInfo*, POINT, CExtPPVW_HostWnd*) {}

bool CExtPPVW_Printable::PrintCachedPages(CDC* pDC, CPrintInfo* pInfo, LPCWSTR lpszDocName)
{
    if (!pDC || !pInfo)
        return false;
    DOCINFOW doc{static_cast<int>(sizeof(DOCINFOW)), lpszDocName, nullptr, nullptr, 0};
    int job = pDC->StartDoc(&doc);
    if (job <= 0)
        return false;
    pInfo->m_nJobNumber = static_cast<UINT>(job);
    UINT count = MetafileCache_GetCount();
    UINT first = std::max<UINT>(pInfo->GetFromPage(), 1);
    UINT last = std::min<UINT>(pInfo->GetToPage(), count);
    RECT page{0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES)};
    for (UINT n = first; n <= last; ++n) {
        pInfo->m_nCurPage = n;
        if (pDC->StartPage() <= 0) {
            pDC->AbortDoc();
            return false;
        }
        if (HENHMETAFILE h = MetafileCache_GetAt(n - 1))
            ::PlayEnhMetaFile(pDC->m_hDC, h, &page);
        if (pDC->EndPage() <= 0) {
            pDC->AbortDoc();
            return false;
        }
    }
    return pDC->EndDoc() > 0;
}

bool CExtPPVW_Printable::DoPrintPreview(bool bPreviewMode)
{
    CWnd* wnd = OnGetPrintableWnd();
    if (!wnd || !::IsWindow(wnd->GetSafeHwnd()))
        return false;
    if (m_pWndPP) {
        // One preview at a time; a print from here closes it first.
        if (bPreviewMode)
            return false;
        m_pWndPP->OnPreviewClose();
    }
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = bPreviewMode;
    if (!OnPreparePrinting(info.get()) || !info->m_pPD->m_pd.hDC) {
        MetafileCache_Clean();
        return false;
    }
    if (!bPreviewMode) {
        OnBeginPrintPreview(false);
        CDC dc;
        dc.Attach(info->m_pPD->m_pd.hDC);
        bool ok = PrintCachedPages(&dc, info.get(), m_strDocName);
        OnEndPrintPreview(&dc, info.get(), POINT{0, 0}, nullptr);
        dc.Detach();
        MetafileCache_Clean();
        return ok;
    }
    m_pPreviewInfo = std::move(info);
    auto* host = new CExtPPVW_HostWnd(this, m_pPreviewInfo.get());
    m_pWndPP = host;
    OnBeginPrintPreview(true);
    if (!host->CreatePreview(wnd)) {
        // A window that came and went has closed the preview (and deleted
        // itself) already.
        if (m_pWndPP == host) {
            m_pWndPP = nullptr;
            delete host;
            OnEndPrintPreview(nullptr, m_pPreviewInfo.get(), POINT{0, 0}, nullptr);
            m_pPreviewInfo.reset();
            MetafileCache_Clean();
        }
        return false;
    }
    return true;
}

void CExtPPVW_Printable::HostClosed(CExtPPVW_HostWnd* pHost)
{
    if (!pHost || pHost != m_pWndPP)
        return;
    CPrintInfo* info = m_pPreviewInfo.get();
    CDC dc;
    bool attached = info && info->m_pPD->m_pd.hDC && dc.Attach(info->m_pPD->m_pd.hDC);
    OnEndPrintPreview(attached ? &dc : nullptr, info, POINT{0, 0}, pHost);
    if (attached)
        dc.Detach();
    m_pWndPP = nullptr;
    m_pPreviewInfo.reset();
    MetafileCache_Clean();
}

// --- CExtPPVW_HostWnd
namespace {
constexpr int kBarHeight = 36;
constexpr int kPageGap = 12;
}  // namespace

CExtPPVW_HostWnd::CExtPPVW_HostWnd(CExtPPVW_Printable* pPrintable, CPrintInfo* pInfo)
    : m_pPrintable(pPrintable), m_pInfo(pInfo)
{
}

CExtPPVW_HostWnd::~CExtPPVW_HostWnd() = default;

BOOL CExtPPVW_HostWnd::CreatePreview(CWnd* pWndOwner)
{
    CWnd* top = pWndOwner ? pWndOwner->GetTopLevelParent() : nullptr;
    LPCWSTR cls = ::AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!CreateEx(0, cls, L"Print Preview", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                  CRect(60, 40, 660, 760), top, 0))
        return FALSE;
    struct Button {
        CButton& button;
        LPCWSTR text;
        UINT id;
        int x;
    } buttons[] = {{m_btnPrint, L"&Print...", ID_PP_PRINT, 8},
                   {m_btnPrev, L"P&rev Page", ID_PP_PREV, 96},
                   {m_btnNext, L"&Next Page", ID_PP_NEXT, 184},
                   {m_btnClose, L"&Close", ID_PP_CLOSE, 272}};
    // Without a button the preview still answers its keys.
    for (Button& b : buttons)
        b.button.Create(b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                        CRect(b.x, 6, b.x + 80, kBarHeight - 6), this, b.id);
    UpdateButtons();
    ShowWindow(SW_SHOW);
    return TRUE;
}

UINT CExtPPVW_HostWnd::GetPageCount() const { return m_pPrintable ? m_pPrintable->MetafileCache_GetCount() : 0; }

void CExtPPVW_HostWnd::SetCurrentPage(UINT nPage)
{
    UINT count = GetPageCount();
    m_nPage = count ? std::min(nPage, count - 1) : 0;
    UpdateButtons();
    Invalidate(FALSE);
}

void CExtPPVW_HostWnd::UpdateButtons()
{
    if (!m_hWnd)
        return;
    m_btnPrev.EnableWindow(m_nPage > 0);
    m_btnNext.EnableWindow(m_nPage + 1 < GetPageCount());
}

CRect CExtPPVW_HostWnd::GetPageRect() const
{
    CRect client;
    GetClientRect(&client);
    CRect area(client.left + kPageGap, client.top + kBarHeight + kPageGap, client.right - kPageGap,
               client.bottom - kPageGap);
    if (area.IsRectEmpty())
        return CRect();
    // The page keeps its proportions (those of its frame, else A4).
    double ratio = 297.0 / 210.0;
    if (m_pPrintable && GetPageCount() > 0)
        if (HENHMETAFILE h = const_cast<CExtPPVW_Printable*>(m_pPrintable)->MetafileCache_GetAt(m_nPage)) {
            RECT frame;
            if (::GetEnhMetaFileFrame(h, &frame) && frame.right > frame.left && frame.bottom > frame.top)
                ratio = static_cast<double>(frame.bottom - frame.top) / (frame.right - frame.left);
        }
    int w = area.Width();
    int h = static_cast<int>(w * ratio + 0.5);
    if (h > area.Height()) {
        h = area.Height();
        w = static_cast<int>(h / ratio + 0.5);
    }
    int x = area.left + (area.Width() - w) / 2;
    return CRect(x, area.top, x + w, area.top + h);
}

void CExtPPVW_HostWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
    dc.FillSolidRect(client.left, client.top, client.Width(), kBarHeight, ::GetSysColor(COLOR_BTNFACE));
    CString label;
    label.Format(L"Page %u of %u", GetPageCount() ? m_nPage + 1 : 0, GetPageCount());
    CRect text(364, 0, client.right - 8, kBarHeight);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(label, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    CRect page = GetPageRect();
    if (page.IsRectEmpty())
        return;
    dc.FillSolidRect(page.left + 3, page.top + 3, page.Width(), page.Height(), RGB(64, 64, 64));
    dc.FillSolidRect(&page, RGB(255, 255, 255));
    if (HENHMETAFILE h = m_pPrintable ? m_pPrintable->MetafileCache_GetAt(m_nPage) : nullptr) {
        int saved = dc.SaveDC();
        dc.IntersectClipRect(&page);
        ::PlayEnhMetaFile(dc.m_hDC, h, &page);
        dc.RestoreDC(saved);
    }
}

void CExtPPVW_HostWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Invalidate(FALSE);
}

void CExtPPVW_HostWnd::OnPreviewClose()
{
    if (m_hWnd)
        DestroyWindow();
}

void CExtPPVW_HostWnd::OnPreviewPrint()
{
    // The pages are laid out again for the printer the user chooses.
    CExtPPVW_Printable* printable = m_pPrintable;
    OnPreviewClose();  // this window is gone from here on
    if (printable)
        printable->DoPrintPreview(false);
}

BOOL CExtPPVW_HostWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case ID_PP_PRINT: OnPreviewPrint(); return TRUE;
        case ID_PP_PREV: SetCurrentPage(m_nPage > 0 ? m_nPage - 1 : 0); return TRUE;
        case ID_PP_NEXT: SetCurrentPage(m_nPage + 1); return TRUE;
        case ID_PP_CLOSE: OnPreviewClose(); return TRUE;
        default: break;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CExtPPVW_HostWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
        case VK_ESCAPE: OnPreviewClose(); return TRUE;
        case VK_NEXT: SetCurrentPage(m_nPage + 1); return TRUE;
        case VK_PRIOR: SetCurrentPage(m_nPage > 0 ? m_nPage - 1 : 0); return TRUE;
        default: break;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CExtPPVW_HostWnd::OnClose() { OnPreviewClose(); }

void CExtPPVW_HostWnd::OnDestroy()
{
    CExtPPVW_Printable* printable = m_pPrintable;
    m_pPrintable = nullptr;
    if (printable)
        printable->HostClosed(this);
    CWnd::OnDestroy();
}

void CExtPPVW_HostWnd::PostNcDestroy() { delete this; }

BEGIN_MESSAGE_MAP(CExtPPVW_HostWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

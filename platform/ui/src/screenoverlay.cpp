// The screen a drag draws its feedback on: a picture as large as the
// screens, shown over every window by a window that lets the mouse through
// and shows only what is not black. XOR drawing on black shows, the same
// drawing again brings the black back, and the window hides once nothing
// shows any more.
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <map>
#include <memory>

#include "gdi/gdiimpl.h"
#include "internal.h"

namespace platform::ui::detail {

namespace {

class ScreenOverlay final : public QWidget {
public:
    ScreenOverlay()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
    {
        setObjectName(QStringLiteral("qor-screen-overlay"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        QRect area;
        for (QScreen* screen : QGuiApplication::screens())
            area |= screen->geometry();
        if (area.isEmpty())
            area = QRect(0, 0, 1024, 768);
        setGeometry(area);
        image = std::make_shared<QImage>(area.size(), QImage::Format_RGB32);
        image->fill(Qt::black);
    }

    // Shows what is drawn, or hides when nothing is.
    void Refresh()
    {
        bool any = false;
        for (int y = 0; y < image->height() && !any; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image->constScanLine(y));
            for (int x = 0; x < image->width(); ++x)
                if ((row[x] & 0xFFFFFF) != 0) {
                    any = true;
                    break;
                }
        }
        if (!any) {
            hide();
            return;
        }
        if (!isVisible())
            show();
        raise();
        update();
    }

    std::shared_ptr<QImage> image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage shown = image->convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < shown.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if ((row[x] & 0xFFFFFF) == 0)
                    row[x] = 0;
        }
        QPainter(this).drawImage(0, 0, shown);
    }
};

ScreenOverlay* Overlay()
{
    static QPointer<ScreenOverlay> overlay;
    if (!overlay)
        overlay = new ScreenOverlay;
    return overlay;
}

// The screen DCs given out, each with the bitmap that stands for the picture.
std::map<HDC, HBITMAP>& ScreenDcs()
{
    static std::map<HDC, HBITMAP> dcs;
    return dcs;
}

}  // namespace

HDC ScreenOverlayDc()
{
    ScreenOverlay* overlay = Overlay();
    auto bitmap = std::make_shared<gdi::GdiObj>();
    bitmap->kind = gdi::Kind::Bitmap;
    bitmap->image = overlay->image;
    HBITMAP handle = static_cast<HBITMAP>(gdi::AddObject(bitmap));
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SelectObject(dc, handle);
    // Screen coordinates: the picture starts at the screens' top-left.
    ::SetViewportOrgEx(dc, -overlay->x(), -overlay->y(), nullptr);
    ScreenDcs()[dc] = handle;
    return dc;
}

bool ReleaseScreenOverlayDc(HDC dc)
{
    auto it = ScreenDcs().find(dc);
    if (it == ScreenDcs().end())
        return false;
    HBITMAP bitmap = it->second;
    ScreenDcs().erase(it);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);  // the picture itself is the overlay's
    Overlay()->Refresh();
    return true;
}

}  // namespace platform::ui::detail

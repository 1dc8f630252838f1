#include "uiparts/splitters/rotatebitmap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Pt {
    double x, y;
};

// Cosine in degrees, exact at multiples of 30.
double CosDeg(double degrees)
{
    static const double kExact[12] = {1, 0.866025403784439, 0.5, 0, -0.5, -0.866025403784439,
                                      -1, -0.866025403784439, -0.5, 0, 0.5, 0.866025403784439};
    const double steps = degrees / 30.0;
    const double nearest = std::round(steps);
    if (std::fabs(steps - nearest) < 1e-7) {
        long k = static_cast<long>(nearest) % 12;
        if (k < 0)
            k += 12;
        return kExact[k];
    }
    return std::cos(degrees * 3.14159265358979323846 / 180.0);
}

int Extent(double e)
{
    const double t = std::trunc(e);
    if (std::fabs(e - std::round(e)) < 1e-9)
        return static_cast<int>(std::trunc(e + 5e-10));
    return static_cast<int>(t + 1);
}

// The polygon clipped to x >= lo, x <= hi, y >= lo2, y <= hi2 (Sutherland-Hodgman).
template <class Inside, class Cross>
std::vector<Pt> ClipEdge(const std::vector<Pt>& in, Inside inside, Cross cross)
{
    std::vector<Pt> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Pt& a = in[i];
        const Pt& b = in[(i + 1) % in.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia)
            out.push_back(a);
        if (ia != ib)
            out.push_back(cross(a, b));
    }
    return out;
}

double ClippedArea(std::vector<Pt> poly, double x0, double y0)
{
    const double x1 = x0 + 1, y1 = y0 + 1;
    auto atX = [](const Pt& a, const Pt& b, double x) {
        const double t = (x - a.x) / (b.x - a.x);
        return Pt{x, a.y + t * (b.y - a.y)};
    };
    auto atY = [](const Pt& a, const Pt& b, double y) {
        const double t = (y - a.y) / (b.y - a.y);
        return Pt{a.x + t * (b.x - a.x), y};
    };
    poly = ClipEdge(poly, [&](const Pt& p) { return p.x >= x0; }, [&](const Pt& a, const Pt& b) { return atX(a, b, x0); });
    if (poly.empty())
        return 0;
    poly = ClipEdge(poly, [&](const Pt& p) { return p.x <= x1; }, [&](const Pt& a, const Pt& b) { return atX(a, b, x1); });
    if (poly.empty())
        return 0;
    poly = ClipEdge(poly, [&](const Pt& p) { return p.y >= y0; }, [&](const Pt& a, const Pt& b) { return atY(a, b, y0); });
    if (poly.empty())
        return 0;
    poly = ClipEdge(poly, [&](const Pt& p) { return p.y <= y1; }, [&](const Pt& a, const Pt& b) { return atY(a, b, y1); });
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Pt& a = poly[i];
        const Pt& b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) / 2;
}

}  // namespace

HBITMAP RotateBitmap(HBITMAP bitmap, double angle)
{
    BITMAP bm{};
    if (bitmap == nullptr || ::GetObject(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    angle = std::fmod(angle, 360.0);
    if (angle < 0)
        angle += 360.0;
    const double c = CosDeg(angle), s = CosDeg(angle + 90.0);
    const int W = bm.bmWidth, H = bm.bmHeight;
    const int q = std::clamp(static_cast<int>(angle / 90.0), 0, 3);
    static const int S[4] = {-1, 1, 1, -1}, T[4] = {-1, -1, 1, 1};
    const int i = (q + 2) % 4, j = (q + 3) % 4;
    const double x0 = (W / 2.0) * S[i] * c - (H / 2.0) * T[i] * s;
    const double y0 = (H / 2.0) * T[j] * c + (W / 2.0) * S[j] * s;
    const int dw = std::max(1, Extent(2 * x0)), dh = std::max(1, Extent(2 * y0));

    std::vector<DWORD> src(static_cast<size_t>(W) * H);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = W;
    info.bmiHeader.biHeight = -H;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = ::CreateCompatibleDC(nullptr);
    const int lines = ::GetDIBits(dc, bitmap, 0, H, src.data(), &info, DIB_RGB_COLORS);
    ::DeleteDC(dc);
    if (lines == 0)
        return nullptr;

    std::vector<double> sum(static_cast<size_t>(dw) * dh * 4, 0.0);  // r, g, b, area
    const double scx = W / 2.0, scy = H / 2.0, dcx = dw / 2.0, dcy = dh / 2.0;
    auto turn = [&](double x, double y) {
        const double dx = x - scx, dy = y - scy;
        // s is cos(angle + 90) = -sin(angle); y grows downwards, so a positive
        // angle turns counter-clockwise on the screen.
        return Pt{dcx + dx * c - dy * s, dcy + dx * s + dy * c};
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::vector<Pt> square{turn(x, y), turn(x + 1, y), turn(x + 1, y + 1), turn(x, y + 1)};
            double minX = square[0].x, maxX = minX, minY = square[0].y, maxY = minY;
            for (const Pt& p : square) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            const DWORD px = src[static_cast<size_t>(y) * W + x];
            const double r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            for (int ty = std::max(0, static_cast<int>(std::floor(minY))); ty < std::min(dh, static_cast<int>(std::ceil(maxY))); ++ty)
                for (int tx = std::max(0, static_cast<int>(std::floor(minX))); tx < std::min(dw, static_cast<int>(std::ceil(maxX))); ++tx) {
                    const double a = ClippedArea(square, tx, ty);
                    if (a <= 0)
                        continue;
                    double* d = &sum[(static_cast<size_t>(ty) * dw + tx) * 4];
                    d[0] += r * a;
                    d[1] += g * a;
                    d[2] += b * a;
                    d[3] += a;
                }
        }
    std::vector<DWORD> dst(static_cast<size_t>(dw) * dh);
    for (size_t k = 0; k < dst.size(); ++k) {
        const double* d = &sum[k * 4];
        auto channel = [&](double v) {
            return static_cast<DWORD>(std::clamp(std::trunc(255.0 * (1.0 - d[3]) + v + 0.5), 0.0, 255.0));
        };
        dst[k] = d[3] <= 0 ? 0xFFFFFF : (channel(d[0]) << 16) | (channel(d[1]) << 8) | channel(d[2]);
    }
    return ::CreateBitmap(dw, dh, 1, 32, dst.data());
}

#include "corevalues/services/qoruihelpers.h"

// --- settings tree

boost::intrusive_ptr<CQorPropertyBag> QorCreateSettingsPropBag(boost::intrusive_ptr<CQorPropertyBag> parent, UINT id,
                                                               const CString& name, const CString& description,
                                                               DWORD flags)
{
    if (!parent)
        return {};
    if (CQorPropertyBag* existing = parent->FindSubSection(static_cast<int>(id)))
        return existing;
    boost::intrusive_ptr<CQorPropertyBag> section(
        new CQorPropertyBag(static_cast<int>(id), name.GetString(), description.GetString(), 0, nullptr));
    section->SetFlags(flags | QOR_SETTINGS_NODE_FLAGS);
    if (parent->AddSubSection(section.get(), 0x7FFFFFFF) < 0)
        return {};
    return section;
}

boost::intrusive_ptr<CQorProperty> QorCreateSettingsProp(boost::intrusive_ptr<CQorPropertyBag> bag, UINT id,
                                                         const CString& name, const CString& description,
                                                         DWORD flags)
{
    if (!bag)
        return {};
    if (CQorProperty* existing = bag->FindProperty(static_cast<int>(id)))
        return existing;
    boost::intrusive_ptr<CQorProperty> property(
        new CQorProperty(static_cast<int>(id), nullptr, name.GetString(), description.GetString(), 0, nullptr));
    property->SetFlags(flags | QOR_SETTINGS_NODE_FLAGS);
    if (bag->AddProperty(property.get(), 0x7FFFFFFF) < 0)
        return {};
    return property;
}

// --- screen

void QorAdjustClientRect(RECT& rect, const RECT& bounds)
{
    // 64-bit arithmetic: rectangles near the LONG limits must not wrap.
    using Wide = long long;
    const Wide boundsHeight = Wide(bounds.bottom) - bounds.top;
    const Wide boundsWidth = Wide(bounds.right) - bounds.left;
    Wide left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    if (boundsHeight < bottom - top)
        bottom = top + boundsHeight;
    if (boundsWidth < right - left)
        right = left + boundsWidth;
    if (left < bounds.left) {
        const Wide d = bounds.left - left;
        left += d;
        right += d;
    }
    if (top < bounds.top) {
        const Wide d = bounds.top - top;
        top += d;
        bottom += d;
    }
    if (right >= bounds.right) {
        const Wide d = right - bounds.right;
        left -= d;
        right -= d;
    }
    if (bottom >= bounds.bottom) {
        const Wide d = bottom - bounds.bottom;
        top -= d;
        bottom -= d;
    }
    rect = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
}

void QorAdjustScreenRect(RECT& rect)
{
    RECT monitor{}, workArea{};
    if (QorGetDesktopService().GetNearestMonitor(rect, monitor, workArea))
        QorAdjustClientRect(rect, workArea);
}

SIZE QorGetScreenSize()
{
    RECT monitor{}, workArea{};
    if (!QorGetDesktopService().GetNearestMonitor(RECT{0, 0, 0, 0}, monitor, workArea))
        return SIZE{0, 0};
    return SIZE{monitor.right - monitor.left, monitor.bottom - monitor.top};
}

// --- icons

CQorIconsCache::CQorIconsCache() = default;

CQorIconsCache::~CQorIconsCache() { Clear(QorGetDesktopService()); }

CQorIconsCache& CQorIconsCache::GetInstance()
{
    static CQorIconsCache cache;
    return cache;
}

UINT CQorIconsCache::MakeKey(UINT id, int cx, int cy)
{
    return (id << 16) + ((static_cast<UINT>(cx) & 0xFF) << 8) + (static_cast<UINT>(cy) & 0xFF);
}

HICON CQorIconsCache::GetIcon(UINT id, int cx, int cy)
{
    const UINT key = MakeKey(id, cx, cy);
    auto found = m_icons.find(key);
    if (found != m_icons.end())
        return found->second;  // a failed load stays failed
    HICON icon = QorGetDesktopService().LoadIconResource(id & 0xFFFF, cx, cy);
    m_icons.emplace(key, icon);
    return icon;
}

void CQorIconsCache::Clear(IQorDesktopService& service)
{
    // Emptied first, so that a service calling back here finds nothing.
    std::map<UINT, HICON> icons;
    icons.swap(m_icons);
    for (const auto& [key, icon] : icons)
        if (icon)
            service.DestroyIcon(icon);
}

HICON QorLoadIcon(UINT id, int cx, int cy, BOOL useCache)
{
    if (useCache)
        return CQorIconsCache::GetInstance().GetIcon(id, cx, cy);
    return QorGetDesktopService().LoadIconResource(id & 0xFFFF, cx, cy);
}

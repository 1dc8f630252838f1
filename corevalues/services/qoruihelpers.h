#pragma once
// Helpers that many user-interface parts call: get-or-create nodes of an
// application's settings tree, keeping windows inside a monitor's work area,
// the primary monitor's size, and icon loading with a process-wide cache.
//
// Rectangles and sizes are the plain RECT and SIZE, so the window code's
// CRect and CSize pass straight in and convert back. Monitors and icons come
// from the installed desktop service (qordesktopservice.h).
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/services/qordesktopservice.h"
#include "corevalues/values/qorproperty.h"
#include "corevalues/values/qorpropertybag.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// The flags every node made by the two settings helpers gets besides the
// caller's.
inline constexpr DWORD QOR_SETTINGS_NODE_FLAGS = 0x7006;

// The section `id` of `parent`, made (and appended) when missing; an existing
// section is returned as it is. Null for a null parent.
boost::intrusive_ptr<CQorPropertyBag> QorCreateSettingsPropBag(boost::intrusive_ptr<CQorPropertyBag> parent, UINT id,
                                                               const CString& name, const CString& description,
                                                               DWORD flags);
// The property `id` of `bag`, made without a value (and appended) when
// missing. Null for a null bag.
boost::intrusive_ptr<CQorProperty> QorCreateSettingsProp(boost::intrusive_ptr<CQorPropertyBag> bag, UINT id,
                                                         const CString& name, const CString& description,
                                                         DWORD flags);

// Fits `rect` into `bounds`: shrinks it to the bounds' size where it is
// larger, then moves it inside.
void QorAdjustClientRect(RECT& rect, const RECT& bounds);
// Fits `rect` into the work area of the monitor nearest to it; unchanged
// when there is no monitor.
void QorAdjustScreenRect(RECT& rect);
// The full size of the primary monitor (the one nearest to (0, 0)); 0 x 0
// when there is none.
SIZE QorGetScreenSize();

// The icon resource `id` in the given size. Without the cache the caller
// owns the icon. With it, the cached icon for (id, low 8 bits of cx and cy),
// loaded once, a failed load included (the caller must not destroy it).
HICON QorLoadIcon(UINT id, int cx, int cy, BOOL useCache);

// The process-wide cache behind QorLoadIcon. It owns its icons and destroys
// them when the library unloads or the desktop service that made them is
// replaced. Used from the user-interface thread only.
class CQorIconsCache
{
public:
    CQorIconsCache();
    virtual ~CQorIconsCache();
    CQorIconsCache(const CQorIconsCache&) = delete;
    CQorIconsCache& operator=(const CQorIconsCache&) = delete;

    static CQorIconsCache& GetInstance();
    static UINT MakeKey(UINT id, int cx, int cy);

    HICON GetIcon(UINT id, int cx, int cy);
    int GetCount() const { return static_cast<int>(m_icons.size()); }
    // Destroys every icon through `service` and empties the cache.
    void Clear(IQorDesktopService& service);

private:
    std::map<UINT, HICON> m_icons;
};

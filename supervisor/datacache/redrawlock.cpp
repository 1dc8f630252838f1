#include "supervisor/datacache/redrawlock.h"

#include "platform/ui/winuser.h"

namespace {

CRedrawLockRegistry::Map& Locks()
{
    static CRedrawLockRegistry::Map locks;
    return locks;
}

}  // namespace

CRedrawLockRegistry::Map::iterator CRedrawLockRegistry::FindRedrawLock(HWND window)
{
    return Locks().find(window);
}

CRedrawLockRegistry::Map::iterator CRedrawLockRegistry::End()
{
    return Locks().end();
}

int& CRedrawLockRegistry::RedrawLockDepth(HWND window)
{
    return Locks()[window];
}

void CRedrawLockRegistry::Erase(Map::iterator position)
{
    Locks().erase(position);
}

void CRedrawLockRegistry::Clear()
{
    Locks().clear();
}

CQorRedrawLock::CQorRedrawLock(HWND window) : m_window(window)
{
    if (m_window == nullptr)
        return;
    if (CRedrawLockRegistry::FindRedrawLock(m_window) == CRedrawLockRegistry::End()) {
        ::SendMessage(m_window, WM_SETREDRAW, FALSE, 0);
        CRedrawLockRegistry::RedrawLockDepth(m_window) = 1;
    } else {
        ++CRedrawLockRegistry::RedrawLockDepth(m_window);
    }
}

void CQorRedrawLock::Release()
{
    if (m_window == nullptr)
        return;
    auto entry = CRedrawLockRegistry::FindRedrawLock(m_window);
    if (entry == CRedrawLockRegistry::End())
        return;
    if (entry->second == 1) {
        ::SendMessage(m_window, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(m_window, nullptr, TRUE);
        ::UpdateWindow(m_window);
        m_window = nullptr;
        CRedrawLockRegistry::Erase(entry);
        return;
    }
    --entry->second;
    m_window = nullptr;
}

// Accelerator tables behind HACCEL ids that are never reused.
#include <map>
#include <mutex>

#include "platform/ui/accel.h"

namespace {

struct AccelTables {
    std::mutex mutex;
    std::map<UINT, std::vector<ACCEL>> registered;
    std::map<UINT_PTR, std::vector<ACCEL>> loaded;
    UINT_PTR next = 1;
};

AccelTables& Tables()
{
    static AccelTables tables;
    return tables;
}

HACCEL Add(std::vector<ACCEL> entries)
{
    auto& t = Tables();
    std::lock_guard lock(t.mutex);
    UINT_PTR id = t.next++;
    t.loaded[id] = std::move(entries);
    return reinterpret_cast<HACCEL>(id);
}

bool Down(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

namespace platform::ui {
void RegisterAccelerators(const AcceleratorTemplate& table)
{
    auto& t = Tables();
    std::lock_guard lock(t.mutex);
    t.registered[table.id] = table.entries;
}
}  // namespace platform::ui

HACCEL CreateAcceleratorTableW(LPACCEL entries, int count)
{
    if (!entries || count <= 0)
        return nullptr;
    return Add(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    auto& t = Tables();
    std::lock_guard lock(t.mutex);
    return t.loaded.erase(reinterpret_cast<UINT_PTR>(table)) ? TRUE : FALSE;
}

HACCEL LoadAcceleratorsW(HINSTANCE, LPCWSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    std::vector<ACCEL> entries;
    {
        auto& t = Tables();
        std::lock_guard lock(t.mutex);
        auto it = t.registered.find(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
        if (it == t.registered.end())
            return nullptr;
        entries = it->second;
    }
    return Add(std::move(entries));
}

int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg)
{
    if (!window || !table || !msg)
        return 0;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !character)
        return 0;
    std::vector<ACCEL> entries;
    {
        auto& t = Tables();
        std::lock_guard lock(t.mutex);
        auto it = t.loaded.find(reinterpret_cast<UINT_PTR>(table));
        if (it == t.loaded.end())
            return 0;
        entries = it->second;
    }
    BYTE modifiers = static_cast<BYTE>((Down(VK_SHIFT) ? FSHIFT : 0) | (Down(VK_CONTROL) ? FCONTROL : 0) |
                                       (Down(VK_MENU) ? FALT : 0));
    for (const ACCEL& a : entries) {
        bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
        if (virtualKey != keyDown || a.key != static_cast<WORD>(msg->wParam))
            continue;
        // Virtual keys need exactly their modifiers; characters only Alt.
        BYTE wanted = static_cast<BYTE>(a.fVirt & (FSHIFT | FCONTROL | FALT));
        if (virtualKey ? wanted != modifiers : ((wanted & FALT) != 0) != ((modifiers & FALT) != 0))
            continue;
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

// A stand-in of the workforce user-interface library for the bridge tests:
// the 15 entry functions, each writing what it was called with into a log
// the test reads through FakeWfmdeskLog.
#include <map>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "platform/cstring.h"
#include "platform/msgqueue.h"
#include "wfmmodel/core/wfmactivity.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_log;
std::map<int, HWND> g_tools;

void Note(const std::string& text)
{
    g_log += text;
    g_log += ';';
}

LRESULT Ignore(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

}  // namespace

FAKE_EXPORT const char* FakeWfmdeskLog()
{
    return g_log.c_str();
}

FAKE_EXPORT void InitWorkforceClient()
{
    Note("init");
}

FAKE_EXPORT void PrepareExitWorkforce()
{
    Note("prepare");
}

FAKE_EXPORT void ExitWorkforceClient()
{
    Note("exit");
}

FAKE_EXPORT BOOL DisplayWorkforceTool(int tool, HWND parent, DWORD param)
{
    Note("display " + std::to_string(tool) + " " + (parent ? "p" : "-") + " " + std::to_string(static_cast<int>(param)));
    return TRUE;
}

FAKE_EXPORT BOOL ToggleWorkforceTool(int tool, HWND, DWORD param)
{
    Note("toggle " + std::to_string(tool) + " " + std::to_string(static_cast<int>(param)));
    return TRUE;
}

FAKE_EXPORT BOOL ActivateWorkforceViewTool(int tool, HWND, int param, int other)
{
    Note("activateview " + std::to_string(tool) + " " + std::to_string(param) + " " + std::to_string(other));
    return TRUE;
}

FAKE_EXPORT HWND CreateWorkforceTool(int tool, HWND parent, BOOL direct, DWORD)
{
    Note("create " + std::to_string(tool) + " " + std::to_string(direct));
    if (tool == 999)
        return nullptr;
    auto found = g_tools.find(tool);
    if (found != g_tools.end())
        return found->second;
    platform::WindowInit init;
    init.className = L"FakeTool";
    init.proc = Ignore;
    init.parent = parent;
    init.controlId = static_cast<UINT_PTR>(tool + 1000);
    HWND window = platform::CreateWindowEntry(init);
    g_tools[tool] = window;
    return window;
}

FAKE_EXPORT BOOL DestroyWorkforceTool(int tool)
{
    Note("destroy " + std::to_string(tool));
    auto found = g_tools.find(tool);
    if (found == g_tools.end())
        return FALSE;
    ::DestroyWindow(found->second);
    g_tools.erase(found);
    return TRUE;
}

FAKE_EXPORT BOOL ActivateWorkforceTool(int tool, BOOL activate)
{
    Note("activate " + std::to_string(tool) + " " + std::to_string(activate));
    return TRUE;
}

FAKE_EXPORT BOOL IsWorkforceToolVisible(int tool)
{
    return g_tools.count(tool) != 0 ? TRUE : FALSE;
}

FAKE_EXPORT CString GetRuntimeParameterName(int type)
{
    CString text;
    text.Format(L"Wfm(In) - P%d", type);
    return text;
}

FAKE_EXPORT CString GetRuntimeParameterDesc(int type)
{
    CString text;
    text.Format(L"Description %d", type);
    return text;
}

FAKE_EXPORT CString GetWorkforceActivityName(int activity)
{
    CString text;
    text.Format(L"Activity %d", activity);
    return text;
}

FAKE_EXPORT boost::intrusive_ptr<CActivitiesArray> GetWorkforceActivities()
{
    return boost::intrusive_ptr<CActivitiesArray>(new CActivitiesArray());
}

FAKE_EXPORT BOOL GetColorsUnavailableState(int state, DWORD& text, DWORD& back)
{
    text = 0x10u + static_cast<DWORD>(state + 1);
    back = 0x20u;
    return TRUE;
}

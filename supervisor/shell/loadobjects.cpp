#include "supervisor/shell/loadobjects.h"

#include "platform/ui/winuser.h"

namespace supload {

const CAgentPtr& NoAgent()
{
    static const CAgentPtr agent(new CAgent(-1, CString(L"<No Agent>")));
    return agent;
}

const LoadTimeColors& Colors()
{
    static const LoadTimeColors colors{::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNSHADOW),
                                       ::GetSysColor(COLOR_HIGHLIGHT)};
    return colors;
}

}  // namespace supload

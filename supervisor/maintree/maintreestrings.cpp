#include "supervisor/maintree/maintreestrings.h"

#include "baselib/sysinfo/utils.h"

CString MainTreeText(MTREE_TEXT id)
{
    const wchar_t* english = L"";
    switch (id) {
    case MTREE_TEXT_STATUS: english = L"Status"; break;
    case MTREE_TEXT_QUEUING: english = L"Queuing"; break;
    case MTREE_TEXT_AGENTS: english = L"Agents"; break;
    case MTREE_TEXT_QUEUES: english = L"Queues"; break;
    case MTREE_TEXT_GROUPS: english = L"Groups"; break;
    case MTREE_TEXT_PROJECTS: english = L"Projects"; break;
    }
    return CUtils::LoadStringFromResource(id, CString(english));
}

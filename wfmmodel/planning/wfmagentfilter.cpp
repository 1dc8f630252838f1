#include "wfmmodel/planning/wfmagentfilter.h"

CWfmAgentFilterMng::~CWfmAgentFilterMng() = default;

void intrusive_ptr_add_ref(const CWfmAgentFilterMng* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CWfmAgentFilterMng* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}

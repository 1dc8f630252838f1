#pragma once
// The host's agent filter manager: categories of agent filters keyed by a
// human-resource type.
#include "baselib/runtime/referencecount.h"

class CWfmAgentFilterMng : public CReferenceCount
{
public:
    CWfmAgentFilterMng() = default;
    ~CWfmAgentFilterMng() override;
};

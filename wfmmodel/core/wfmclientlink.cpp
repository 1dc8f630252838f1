#include "wfmmodel/core/wfmclientlink.h"

CWfmClientLinkInterface::~CWfmClientLinkInterface() = default;

boost::intrusive_ptr<CWfmClientLinkInterface>& GetWfmClientLink()
{
    static boost::intrusive_ptr<CWfmClientLinkInterface> link;
    return link;
}

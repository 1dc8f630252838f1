#pragma once
// What the log-on windows share: the machine's directory domain offered in
// their domain lists, and the name edit that takes only the characters an
// agent name may hold.
#include "platform/cstring.h"

class CExtEditMasked;

// The machine's DNS domain: its canonical name without the host part; empty
// when the name has no domain.
CString QorComputerDnsDomain();
// At most 255 characters, each one an agent name allows; overwrite mode, no
// empty-mask placeholders.
void QorSetupAgentNameEdit(CExtEditMasked& edit);

#pragma once
// Moved to the test programs' shared support; include "testsupport/smbserver.h".
#include "testsupport/smbserver.h"

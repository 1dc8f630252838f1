#pragma once
// Moved to the test programs' shared support; include "testsupport/ccserver.h".
#include "testsupport/ccserver.h"

#pragma once
// Moved to the test programs' shared support; include "testsupport/slapdserver.h".
#include "testsupport/slapdserver.h"

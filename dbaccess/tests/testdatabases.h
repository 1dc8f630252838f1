#pragma once
// Moved to the test programs' shared support; include "testsupport/testdatabases.h".
#include "testsupport/testdatabases.h"

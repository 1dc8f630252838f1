#pragma once
// Moved to the test programs' shared support; include "testsupport/files.h".
#include "testsupport/files.h"

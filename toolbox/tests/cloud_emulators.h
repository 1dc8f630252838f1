#pragma once
// Moved to the test programs' shared support; include "testsupport/cloudemulators.h".
#include "testsupport/cloudemulators.h"

#pragma once
// Moved to the test programs' shared support; include "testsupport/recordingsink.h".
#include "testsupport/recordingsink.h"

#pragma once
// Moved to the test programs' shared support; include "testsupport/centredatabase.h".
#include "testsupport/centredatabase.h"

#pragma once
// Moved to the test programs' shared support; include "testsupport/mariadbserver.h".
#include "testsupport/mariadbserver.h"

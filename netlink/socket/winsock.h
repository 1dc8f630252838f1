#pragma once
// Moved to the platform layer; this path keeps working for a while.
#include "platform/net/winsock.h"

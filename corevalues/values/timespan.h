#pragma once
// The span type of the values (signed 64-bit seconds) is the platform's
// CTimeSpan; this header stays so that the value headers name one place.
#include "platform/ctime.h"

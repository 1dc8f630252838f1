#pragma once
// The serializers ask a supervisor's rights class which members a user may
// write; the class itself belongs to the rights model.
#include "sharedcore/settings/supervisorrights.h"

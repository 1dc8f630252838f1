#pragma once
// The OLE date types live in the core platform library (the data model uses
// them without the window layer); this name stays for the window layer's users.
#include "platform/oledatetime.h"

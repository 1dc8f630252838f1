#pragma once
// The document and frame framework of the window layer: the application
// object, frames, documents and views, control bars and splitters,
// property sheets and wizards, and OLE drag and drop.
#include "platform/ui/accel.h"
#include "platform/ui/app.h"
#include "platform/ui/bars.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/extpropsheet.h"
#include "platform/ui/propsheet.h"

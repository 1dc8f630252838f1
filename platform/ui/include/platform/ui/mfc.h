#pragma once
// Everything of the window layer that code written against MFC and Win32
// user-interface calls includes.
#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gui.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/oledatetime.h"
#include "platform/ui/resources.h"
#include "platform/ui/shell.h"
#include "platform/ui/types.h"
#include "platform/ui/winuser.h"
#include "platform/ui/wnd.h"

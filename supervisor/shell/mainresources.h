#pragma once
// The main window's resources: the main menu, the least-cost-routing menu,
// the tool bars with their button images, the accelerators and the status
// bar texts. Registered once, on first use.
#include <cstdint>
#include <vector>

#include "platform/wintypes.h"

void RegisterSupervisorMainResources();

// A button image strip: `count` images of 16 x 16 pixels side by side,
// 0xAARRGGBB, the transparent colour (192, 192, 192) around each picture.
// The pictures are drawn from the command ids they stand for.
std::vector<uint32_t> QorDrawToolBarStrip(const std::vector<UINT>& commands);

#pragma once
// Turns a bitmap by an angle in degrees (positive: counter-clockwise on the
// screen) into a new bitmap; the caller deletes both. Each source pixel is
// spread over the destination pixels that its turned square covers, by
// area; what nothing covers is white. A quarter turn is exact.
#include "platform/ui/gdi.h"

HBITMAP RotateBitmap(HBITMAP bitmap, double angle);

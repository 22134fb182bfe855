// Turns decoded pixels into a device bitmap for drawing.
#pragma once

#include "picture/picture_loader.h"
#include "model/unit_table.h"
#include "model/geometry.h"
#include "platform/handles.h"

namespace qingwu::platform {

struct DeviceBitmap {
  UniqueBitmap bitmap;
  int width = 0;
  int height = 0;
  COLORREF top_left = 0;  // colour of the picture's top-left pixel, as decoded
};

// Decodes picture bytes; an undecodable or empty picture gives no bitmap.
DeviceBitmap MakeDeviceBitmap(const ByteData& picture);

// The same, for a unit of `design` size at 96 DPI that is `device` pixels at
// the window's scale: the picture is scaled smoothly by the same factor, so
// a picture that fills the unit still fills it, keeping the transparent
// colour (kDefaultColour: the top-left pixel's) exact.
DeviceBitmap MakeDeviceBitmap(const ByteData& picture, SIZE design, SIZE device, Colour transparent);

// A 32-bit bitmap to draw into and keep, compatible with `dc`: a DIB
// section, whose pixels are pages of their own, given back when it goes (a
// compatible bitmap's come from the process heap under Wine). Null if it
// cannot be made.
UniqueBitmap MakeDrawingSection(HDC dc, SIZE size);

}  // namespace qingwu::platform

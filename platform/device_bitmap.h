// Turns decoded pixels into a device bitmap for drawing.
#pragma once

#include "picture/picture_loader.h"
#include "model/unit_table.h"
#include "platform/geometry.h"
#include "platform/handles.h"

namespace qingwu::platform {

struct DeviceBitmap {
  UniqueBitmap bitmap;
  int width = 0;
  int height = 0;
  COLORREF top_left = 0;  // colour of the picture's top-left pixel, as decoded
};

// Decodes picture bytes; an undecodable or empty picture gives no bitmap.
// At another DPI than 96 the picture is scaled smoothly to match, keeping
// the transparent colour (kDefaultColour: the top-left pixel's) exact.
DeviceBitmap MakeDeviceBitmap(const ByteData& picture, int dpi = kDesignDpi,
                              Colour transparent = kDefaultColour);

}  // namespace qingwu::platform

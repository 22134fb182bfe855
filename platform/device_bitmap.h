// Turns decoded pixels into a device bitmap for drawing.
#pragma once

#include "picture/picture_loader.h"
#include "model/unit_table.h"
#include "platform/handles.h"

namespace qingwu::platform {

struct DeviceBitmap {
  UniqueBitmap bitmap;
  int width = 0;
  int height = 0;
  COLORREF top_left = 0;  // colour of the picture's top-left pixel
};

// Decodes picture bytes; an undecodable or empty picture gives no bitmap.
DeviceBitmap MakeDeviceBitmap(const ByteData& picture);

}  // namespace qingwu::platform

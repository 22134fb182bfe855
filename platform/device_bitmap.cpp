#include "platform/device_bitmap.h"

#include "platform/phase_times.h"

namespace qingwu::platform {

DeviceBitmap MakeDeviceBitmap(const ByteData& picture) {
  DeviceBitmap result;
  if (picture.empty()) return result;
  auto decoded = [&] {
    PhaseSpan span("decoding the pictures");
    return DecodePicture({picture.bytes, picture.size});
  }();
  if (!decoded) return result;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = decoded->width;
  info.bmiHeader.biHeight = -decoded->height;  // rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const WindowDc screen(nullptr);
  result.bitmap.reset(::CreateDIBitmap(screen.get(), &info.bmiHeader, CBM_INIT, decoded->pixels.data(), &info,
                                       DIB_RGB_COLORS));
  if (result.bitmap) {
    result.width = decoded->width;
    result.height = decoded->height;
    const std::uint8_t* bgra = decoded->pixels.data();
    result.top_left = RGB(bgra[2], bgra[1], bgra[0]);
  }
  return result;
}

}  // namespace qingwu::platform

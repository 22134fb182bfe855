// libFuzzer entry for the picture loader: any input must either decode into
// a well-formed picture or give nothing, without crashing, leaking or
// tripping the sanitizers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/picture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = qingwu::DecodePicture(std::span<const std::uint8_t>(data, size));
  if (!picture) return 0;

  if (picture->width <= 0 || picture->height <= 0 || picture->width > qingwu::kMaxPictureSide ||
      picture->height > qingwu::kMaxPictureSide) {
    __builtin_trap();
  }
  const std::size_t expected = static_cast<std::size_t>(picture->width) * picture->height * 4;
  if (picture->pixels.size() != expected) __builtin_trap();
  for (std::size_t i = 3; i < expected; i += 4) {
    if (picture->pixels[i] != 255) __builtin_trap();
  }
  return 0;
}

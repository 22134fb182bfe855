#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qingwu {

// A decoded picture ready to be handed to a 32-bit top-down DIB.
struct Picture {
  int width = 0;
  int height = 0;
  // width*height*4 bytes, rows top-down, each pixel B,G,R,A with A = 255.
  std::vector<std::uint8_t> pixels;
};

// Decodes a JPEG (leading 0xFF 0xD8) or PNG (8-byte signature) held in
// memory. Transparent PNG pixels come back blended over white. Anything that
// cannot be decoded, including damaged or truncated data, gives std::nullopt
// without printing anything.
std::optional<Picture> DecodePicture(std::span<const std::uint8_t> bytes);

// Largest picture DecodePicture accepts, so a tiny header cannot make it
// allocate gigabytes.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr std::uint64_t kMaxPictureBytes = 256ull * 1024 * 1024;

}  // namespace qingwu

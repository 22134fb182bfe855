#include "picture/picture_loader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace qingwu {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Bgra = std::array<int, 4>;

std::filesystem::path SourceDir() {
  return QINGWU_SOURCE_DIR;
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Fixture(const std::string& name) {
  return ReadFile(SourceDir() / "tests/native/data" / name);
}

Bgra PixelAt(const Picture& picture, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
  return {picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2], picture.pixels[at + 3]};
}

void ExpectNear(const Bgra& actual, const Bgra& expected, int tolerance) {
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c << " (B,G,R,A)";
  }
}

void ExpectWellFormed(const Picture& picture) {
  ASSERT_GT(picture.width, 0);
  ASSERT_GT(picture.height, 0);
  ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.width) * picture.height * 4);
  for (std::size_t i = 3; i < picture.pixels.size(); i += 4) {
    ASSERT_EQ(picture.pixels[i], 255) << "alpha of pixel " << i / 4;
  }
}

// Offset of the first byte of a PNG chunk's length field, or npos.
std::size_t FindPngChunk(const Bytes& png, const char* type) {
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                               (std::size_t{png[at + 2]} << 8) | png[at + 3];
    if (std::equal(type, type + 4, png.begin() + at + 4)) return at;
    at += 12 + length;
  }
  return std::string::npos;
}

// Offset just past the SOS segment, where the entropy-coded data begins.
std::size_t JpegScanData(const Bytes& jpeg) {
  for (std::size_t at = 2; at + 4 <= jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA) {
      return at + 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
    }
  }
  return std::string::npos;
}

Bytes Truncated(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// ------------------------------------------------------------- decoding ----

TEST(DecodePictureJpeg, QuadrantsKeepTheirColours) {
  for (const char* name : {"quadrants.jpg", "quadrants_progressive.jpg"}) {
    SCOPED_TRACE(name);
    const auto picture = DecodePicture(Fixture(name));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->height, 16);
    ExpectWellFormed(*picture);
    constexpr int kJpegTolerance = 8;
    ExpectNear(PixelAt(*picture, 3, 3), {0, 0, 255, 255}, kJpegTolerance);
    ExpectNear(PixelAt(*picture, 12, 3), {0, 255, 0, 255}, kJpegTolerance);
    ExpectNear(PixelAt(*picture, 3, 12), {255, 0, 0, 255}, kJpegTolerance);
    ExpectNear(PixelAt(*picture, 12, 12), {255, 255, 255, 255}, kJpegTolerance);
  }
}

TEST(DecodePictureJpeg, GreyscaleGivesGreyPixels) {
  const auto picture = DecodePicture(Fixture("grey.jpg"));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 16);
  EXPECT_EQ(picture->height, 8);
  ExpectWellFormed(*picture);
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      const Bgra p = PixelAt(*picture, x, y);
      ASSERT_EQ(p[0], p[1]) << x << "," << y;
      ASSERT_EQ(p[1], p[2]) << x << "," << y;
    }
  }
  // The fixture is a left-to-right ramp, 16 levels per column.
  EXPECT_NEAR(PixelAt(*picture, 0, 4)[0], 0, 8);
  EXPECT_NEAR(PixelAt(*picture, 8, 4)[0], 128, 8);
  EXPECT_NEAR(PixelAt(*picture, 15, 4)[0], 240, 8);
}

TEST(DecodePicturePng, RgbPixelsAreExactAndInBgraOrder) {
  const auto picture = DecodePicture(Fixture("rgb.png"));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 3);
  EXPECT_EQ(picture->height, 2);
  ExpectWellFormed(*picture);
  EXPECT_EQ(PixelAt(*picture, 0, 0), (Bgra{0, 0, 255, 255}));
  EXPECT_EQ(PixelAt(*picture, 1, 0), (Bgra{0, 255, 0, 255}));
  EXPECT_EQ(PixelAt(*picture, 2, 0), (Bgra{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(*picture, 0, 1), (Bgra{0, 0, 0, 255}));
  EXPECT_EQ(PixelAt(*picture, 1, 1), (Bgra{255, 255, 255, 255}));
  EXPECT_EQ(PixelAt(*picture, 2, 1), (Bgra{86, 52, 18, 255}));
}

TEST(DecodePicturePng, TranslucentPixelsAreBlendedOverWhite) {
  const auto picture = DecodePicture(Fixture("alpha.png"));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 4);
  EXPECT_EQ(picture->height, 1);
  ExpectWellFormed(*picture);
  // RGBA (0,0,0,0): fully transparent is plain white.
  EXPECT_EQ(PixelAt(*picture, 0, 0), (Bgra{255, 255, 255, 255}));
  // RGBA (0,0,0,128): half black over white, 255*127/255 rounded.
  EXPECT_EQ(PixelAt(*picture, 1, 0), (Bgra{127, 127, 127, 255}));
  // RGBA (200,100,50,255): opaque stays as it is.
  EXPECT_EQ(PixelAt(*picture, 2, 0), (Bgra{50, 100, 200, 255}));
  // RGBA (10,20,30,64): mostly white, rounded to nearest.
  EXPECT_EQ(PixelAt(*picture, 3, 0), (Bgra{199, 196, 194, 255}));
}

TEST(DecodePicturePng, PaletteWithTransparentEntry) {
  const auto picture = DecodePicture(Fixture("palette.png"));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 2);
  EXPECT_EQ(picture->height, 2);
  ExpectWellFormed(*picture);
  EXPECT_EQ(PixelAt(*picture, 0, 0), (Bgra{0, 0, 255, 255}));
  EXPECT_EQ(PixelAt(*picture, 1, 0), (Bgra{255, 128, 0, 255}));
  EXPECT_EQ(PixelAt(*picture, 0, 1), (Bgra{255, 255, 255, 255}));
  EXPECT_EQ(PixelAt(*picture, 1, 1), (Bgra{0, 0, 255, 255}));
}

// 1000x1000 1-bit black in 202 bytes: as compressed as deflate gets, and
// still a valid picture that the size plausibility check must let through.
TEST(DecodePicturePng, HighlyCompressedPictureIsAccepted) {
  const auto picture = DecodePicture(Fixture("blank.png"));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 1000);
  EXPECT_EQ(picture->height, 1000);
  ExpectWellFormed(*picture);
  EXPECT_EQ(PixelAt(*picture, 999, 999), (Bgra{0, 0, 0, 255}));
}

// The program's own pictures, committed under resources/.
TEST(DecodePictureResources, ProgramPicturesDecode) {
  const auto button = DecodePicture(ReadFile(SourceDir() / "resources/chat_button.png"));
  ASSERT_TRUE(button.has_value());
  EXPECT_EQ(button->width, 77);
  EXPECT_EQ(button->height, 22);
  ExpectWellFormed(*button);
  // The key colour the image button treats as transparent.
  EXPECT_EQ(PixelAt(*button, 0, 0), (Bgra{255, 254, 255, 255}));

  const auto qr = DecodePicture(ReadFile(SourceDir() / "resources/contact_qr.jpg"));
  ASSERT_TRUE(qr.has_value());
  EXPECT_EQ(qr->width, 226);
  EXPECT_EQ(qr->height, 226);
  ExpectWellFormed(*qr);
  bool dark_blue = false;
  bool white = false;
  for (int y = 0; y < qr->height; ++y) {
    for (int x = 0; x < qr->width; ++x) {
      const Bgra p = PixelAt(*qr, x, y);
      // B,G,R: the crayon ink of the code's modules.
      if (p[0] > 80 && p[0] > p[2] + 40 && p[1] < 120 && p[2] < 80) {
        dark_blue = true;
      }
      if (p[0] > 240 && p[1] > 240 && p[2] > 240) white = true;
    }
  }
  EXPECT_TRUE(dark_blue);
  EXPECT_TRUE(white);
}

// ---------------------------------------------------------------- errors ----

struct BrokenCase {
  const char* name;
  std::function<Bytes()> make;
};

Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

// Flips one bit of the CRC that ends the first chunk of `type`.
Bytes WithBadCrc(Bytes bytes, const char* type) {
  const std::size_t at = FindPngChunk(bytes, type);
  const std::size_t length = (std::size_t{bytes.at(at)} << 24) | (std::size_t{bytes[at + 1]} << 16) |
                             (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
  bytes.at(at + 8 + length) ^= 0x01;
  return bytes;
}

// Overwrites the entropy-coded scan with `fill`, keeping the EOI marker. A
// 0xFF is byte-stuffed so the damage stays inside the scan data rather than
// reading as a marker.
Bytes WithScanFilledBy(Bytes jpeg, const std::function<std::uint8_t(std::size_t)>& fill) {
  const std::size_t end = jpeg.size() - 2;
  std::size_t i = JpegScanData(jpeg);
  for (std::size_t n = 0; i < end; ++n) {
    const std::uint8_t b = fill(n);
    jpeg[i++] = b;
    if (b == 0xFF) {
      if (i < end) {
        jpeg[i++] = 0x00;
      } else {
        jpeg[i - 1] = 0xFE;
      }
    }
  }
  return jpeg;
}

const std::vector<BrokenCase>& BrokenCases() {
  static const std::vector<BrokenCase> cases = [] {
    const Bytes jpeg = Fixture("quadrants.jpg");
    const Bytes progressive = Fixture("quadrants_progressive.jpg");
    const Bytes png = Fixture("rgb.png");
    const std::size_t scan = JpegScanData(jpeg);
    const std::size_t idat = FindPngChunk(png, "IDAT");
    const std::size_t iend = FindPngChunk(png, "IEND");
    return std::vector<BrokenCase>{
        {"empty", [] { return Bytes{}; }},
        {"one byte", [] { return Bytes{0xFF}; }},
        {"JPEG start marker only",
         [] {
           return Bytes{0xFF, 0xD8};
         }},
        {"PNG signature only", [png] { return Truncated(png, 8); }},
        {"GIF signature", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0}; }},
        {"PNG with one signature byte wrong", [png] { return WithByte(png, 1, 'p'); }},
        {"JPEG truncated in header", [jpeg] { return Truncated(jpeg, 20); }},
        {"JPEG truncated at scan start", [jpeg, scan] { return Truncated(jpeg, scan); }},
        {"JPEG truncated mid scan",
         [jpeg, scan] { return Truncated(jpeg, scan + (jpeg.size() - scan) / 2); }},
        {"JPEG without end marker", [jpeg] { return Truncated(jpeg, jpeg.size() - 2); }},
        {"progressive JPEG truncated",
         [progressive] { return Truncated(progressive, progressive.size() / 2); }},
        {"JPEG scan of all-ones bits",
         [jpeg] { return WithScanFilledBy(jpeg, [](std::size_t) { return 0xFF; }); }},
        {"JPEG scan of garbage",
         [jpeg] {
           return WithScanFilledBy(
               jpeg, [](std::size_t i) { return static_cast<std::uint8_t>((i * 2654435761u) >> 13); });
         }},
        {"JPEG of absurd size", [] { return Fixture("huge.jpg"); }},
        {"PNG truncated in IHDR", [png] { return Truncated(png, 20); }},
        {"PNG truncated after IHDR", [png, idat] { return Truncated(png, idat); }},
        {"PNG truncated mid IDAT", [png, idat] { return Truncated(png, idat + 12); }},
        {"PNG truncated in the IDAT CRC", [png, iend] { return Truncated(png, iend - 2); }},
        {"PNG truncated before IEND", [png, iend] { return Truncated(png, iend); }},
        {"PNG chunk longer than the file",
         [png, idat] {
           Bytes bytes = png;
           bytes.at(idat) = 0x7F;  // IDAT length now about 2 GiB
           return bytes;
         }},
        {"PNG with bad IHDR CRC", [png] { return WithBadCrc(png, "IHDR"); }},
        {"PNG with bad IDAT CRC", [png] { return WithBadCrc(png, "IDAT"); }},
        {"PNG of absurd size", [] { return Fixture("huge.png"); }},
        {"PNG wider than allowed", [] { return Fixture("wide.png"); }},
        {"PNG with too little pixel data", [] { return Fixture("starved.png"); }},
    };
  }();
  return cases;
}

TEST(DecodePictureErrors, BrokenInputsGiveNothingSilently) {
  for (const BrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = c.make();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto picture = DecodePicture(bytes);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(picture.has_value());
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
  }
}

}  // namespace
}  // namespace qingwu

#include <gtest/gtest.h>

#include "picture/resample.h"

namespace qingwu {
namespace {

constexpr std::uint32_t kMagenta = 0xFF00FF;  // as a COLORREF: red low

// A picture of w x h, each pixel from `colour(x, y)` as 0x00BBGGRR.
template <typename Fn>
Picture Make(int w, int h, Fn colour) {
  Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour(x, y);
      std::uint8_t* q = &p.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      q[0] = (c >> 16) & 0xFF, q[1] = (c >> 8) & 0xFF, q[2] = c & 0xFF, q[3] = 255;
    }
  }
  return p;
}

std::uint32_t At(const Picture& p, int x, int y) {
  const std::uint8_t* q = &p.pixels[(static_cast<std::size_t>(y) * p.width + x) * 4];
  return q[2] | (q[1] << 8) | (q[0] << 16);
}

TEST(Resample, FlatColourStaysExactAndEdgesBlend) {
  // Black left half, white right half: 2 x 2 to 3 x 3 (150 %).
  const Picture half = Make(2, 2, [](int x, int) { return x < 1 ? 0x000000u : 0xFFFFFFu; });
  const Picture out = Resample(half, 3, 3, std::nullopt);
  ASSERT_EQ(out.width, 3);
  ASSERT_EQ(out.height, 3);
  ASSERT_EQ(out.pixels.size(), 3u * 3 * 4);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(At(out, 0, y), 0x000000u);
    EXPECT_EQ(At(out, 1, y), 0x808080u) << "half of each, rounded up";
    EXPECT_EQ(At(out, 2, y), 0xFFFFFFu);
  }
  const Picture wide = Make(4, 1, [](int x, int) { return x < 2 ? 0x000000u : 0xFFFFFFu; });
  const Picture reduced = Resample(wide, 2, 1, std::nullopt);
  EXPECT_EQ(At(reduced, 0, 0), 0x000000u);
  EXPECT_EQ(At(reduced, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(reduced.pixels[3], 255);
}

TEST(Resample, KeyColourStaysExactAndIsNeverMixedIn) {
  // A red square on a magenta (transparent) ground, scaled by 1.25, 1.5 and 2.
  const Picture source =
      Make(8, 8, [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? 0x0000FFu : kMagenta; });
  for (int size : {10, 12, 16}) {
    SCOPED_TRACE(size);
    const Picture out = Resample(source, size, size, kMagenta);
    int keyed = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t c = At(out, x, y);
        // Either the key exactly, or pure red: nothing between them.
        EXPECT_TRUE(c == kMagenta || c == 0x0000FFu) << x << "," << y << " " << std::hex << c;
        keyed += c == kMagenta;
      }
    }
    // A quarter of the picture is red, so about three quarters stay keyed.
    EXPECT_NEAR(keyed, size * size * 3 / 4, size * 2);
    EXPECT_EQ(At(out, 0, 0), kMagenta);
    EXPECT_EQ(At(out, size / 2, size / 2), 0x0000FFu);
  }
  // Without the key, an edge pixel (old 1.6 to 2.4 across) blends red and magenta.
  const std::uint32_t edge = At(Resample(source, 10, 10, std::nullopt), 2, 5);
  EXPECT_NE(edge, kMagenta);
  EXPECT_NE(edge & 0xFF0000, 0u);
}

TEST(Resample, AMeanThatLandsOnTheKeyIsMovedOffIt) {
  // Neither pixel is the key, but their mean is: it must not become a hole.
  const Picture pair = Make(2, 1, [](int x, int) { return x == 0 ? 0x7E007Eu : 0x800080u; });
  const std::uint32_t mean = At(Resample(pair, 1, 1, 0x7F007Fu), 0, 0);
  EXPECT_NE(mean, 0x7F007Fu);
  EXPECT_EQ(At(Resample(pair, 1, 1, std::nullopt), 0, 0), 0x7F007Fu);
  EXPECT_LE(mean ^ 0x7F007Fu, 0x010000u) << "moved by one step only";
}

TEST(Resample, HalvesAreExactWhateverTheCompiler) {
  // At 150 % a new pixel can lie exactly half on each of two old ones; a
  // floating-point weight lands a hair either side of the half, depending
  // on the compiler. Exactly half rounds up, and a pixel half over holes is
  // a hole.
  struct Case {
    std::uint32_t left, right;
    std::optional<std::uint32_t> key;
    std::uint32_t middle;
  };
  const Case cases[] = {
      {0x000000u, 0xFFFFFFu, std::nullopt, 0x808080u},  // 127.5 up
      {0x0A0A0Au, 0x151515u, std::nullopt, 0x101010u},  // 15.5 up
      {kMagenta, 0x0000FFu, kMagenta, kMagenta},
      {0x0000FFu, kMagenta, kMagenta, kMagenta},
  };
  for (const Case& c : cases) {
    const Picture out =
        Resample(Make(2, 2, [&](int x, int) { return x == 0 ? c.left : c.right; }), 3, 3, c.key);
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(At(out, 1, y), c.middle) << std::hex << c.left << " " << c.right << " " << y;
  }
}

TEST(Resample, EmptySizesGiveNothing) {
  const Picture one = Make(1, 1, [](int, int) { return 0x123456u; });
  EXPECT_TRUE(Resample(one, 0, 5, std::nullopt).pixels.empty());
  EXPECT_TRUE(Resample(Picture{}, 3, 3, std::nullopt).pixels.empty());
  EXPECT_EQ(At(Resample(one, 3, 2, std::nullopt), 2, 1), 0x123456u);
}

}  // namespace
}  // namespace qingwu

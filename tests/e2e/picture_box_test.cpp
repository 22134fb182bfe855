// The picture box as the screen shows it, saved for a QR reader: run by
// picture_box_reads.sh on displays of several depths, which reads the saved
// shot with zbarimg (there is no QR reader on the Windows side).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/fixtures.h"

namespace qingwu::e2e {
namespace {

class PictureBox : public OwnApp {};

int ScreenBitsPerPixel() {
  const HDC screen = ::GetDC(nullptr);
  const int bits = ::GetDeviceCaps(screen, BITSPIXEL);
  ::ReleaseDC(nullptr, screen);
  return bits;
}

TEST_F(PictureBox, ShotOfTheCodeForTheReader) {
  // The depth the reader script asked for must be the one the program sees.
  const char* expected = std::getenv("QINGWU_E2E_EXPECT_BPP");
  if (!expected) GTEST_SKIP() << "run through tests/e2e/picture_box_reads.sh";
  const int bits = ScreenBitsPerPixel();
  ASSERT_EQ(bits, std::atoi(expected));

  app_.Start();
  app_.MoveMouse(app_.RestingPoint());
  const Capture shot = app_.Shot(app_.pic_box());
  ASSERT_EQ(shot.width(), 95);
  ASSERT_EQ(shot.height(), 95);
  const std::wstring path = shot.Save(L"picture-box-" + std::to_wstring(bits) + L"bpp");
  ASSERT_FALSE(path.empty());
  std::printf("saved %s\n", ToUtf8(path).c_str());
}

}  // namespace
}  // namespace qingwu::e2e

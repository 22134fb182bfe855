#include <gtest/gtest.h>

#include "model/contrast.h"
#include "model/fatal_error_text.h"
#include "model/geometry.h"

namespace qingwu {
namespace {

TEST(CentredOrigin, TruncatesTowardZeroOnEveryScreen) {
  struct Case {
    int screen_w, screen_h;
    Point expected;
  };
  const Case cases[] = {
      {1024, 768, {264, 185}},  {1366, 768, {435, 185}},
      {1920, 1080, {712, 341}}, {400, 300, {-47, -49}},  // smaller than the window: partly off-screen
      {494, 397, {0, 0}},                                // -1 / 2 truncates to 0, not -1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredOrigin(c.screen_w, c.screen_h, 495, 398), c.expected) << c.screen_w << "x" << c.screen_h;
  }
}

TEST(ContrastRatio, TellsReadableTextColoursFromUnreadableOnes) {
  struct Case {
    std::uint32_t text, background;  // COLORREF: red in the low byte
    bool readable;
  };
  const Case cases[] = {
      {0x000000, 0xFFFFFF, true},                                // 21:1
      {0x0000FF, 0xF0F0F0, true},                                // red on the Windows button face
      {0x0000FF, 0xF5F5F5, true},                                // red on Wine's button face
      {0x0000FF, 0x000000, true},                                // red on a high-contrast black face
      {0x000000, 0x000000, false},                               // black on black: invisible
      {0x0000FF, 0x0000FF, false}, {0x000080, 0x000000, false},  // dark red on black
      {0x808080, 0x767676, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContrastRatio(c.text, c.background) >= kMinimumContrast, c.readable)
        << std::hex << c.text << " on " << c.background;
  }
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_DOUBLE_EQ(ContrastRatio(0x0000FF, 0xF5F5F5), ContrastRatio(0xF5F5F5, 0x0000FF));
}

TEST(DisplayScale, RoundsHalfAwayFromZeroAndComesBack) {
  struct Case {
    int value, dpi, device;
  };
  const Case cases[] = {
      {1, 96, 1},      {1, 120, 1},      // 1.25
      {1, 144, 2},     {3, 144, 5},      // 1.5 and 4.5 round up
      {-12, 144, -18}, {-11, 144, -17},  // font heights: -16.5 rounds away from zero
      {495, 120, 619}, {489, 192, 978}, {0, 192, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToDevice(c.value, c.dpi), c.device) << c.value << " at " << c.dpi;
  }
  // Property reads give back what the definition or a write set, at every scale.
  for (int dpi : {96, 120, 144, 168, 192, 240}) {
    for (int value = -600; value <= 600; ++value) {
      ASSERT_EQ(FromDevice(ToDevice(value, dpi), dpi), value) << value << " at " << dpi;
    }
  }
  EXPECT_EQ(LineWidth(96), 1);
  EXPECT_EQ(LineWidth(120), 1);
  EXPECT_EQ(LineWidth(144), 2);
  EXPECT_EQ(LineWidth(72), 1);
}

TEST(DisplayScale, BoxesThatTouchStillTouch) {
  // Two boxes side by side, as 单选框1 and 单选框2 lie one above the other.
  const Box upper{8, 32, 456, 33}, lower{8, 65, 456, 32};
  for (int dpi : {120, 144, 168, 192}) {
    const Box a = ScaleBox(upper, 96, dpi), b = ScaleBox(lower, 96, dpi);
    EXPECT_EQ(a.top + a.height, b.top) << dpi;
    EXPECT_EQ(ScaleBox(a, dpi, 96), upper) << dpi;
  }
  EXPECT_EQ(ScaleBox(upper, 96, 96), upper);
}

TEST(FatalErrorText, LaysOutMessageAndNumbers) {
  // "运行时出错!" CR LF, then the message line, then the numbers.
  EXPECT_EQ(ComposeFatalErrorText({.message = "载入窗口模板数据段出错!", .window_id = 0, .unit_id = 0}),
            "运行时出错!\r\n\r\n错误信息：载入窗口模板数据段出错!\r\n\r\n0, 0\r\n");
  const std::string window_error = ComposeFatalErrorText({.message = "载入启动窗口失败",
                                                          .window_id = 1375797249,
                                                          .unit_id = 0,
                                                          .names_window = true,
                                                          .window_name = "主窗口",
                                                          .unit_name = "单选框3"});
  EXPECT_EQ(window_error.rfind("运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n\r\n1375797249, 0\r\n", 0),
            0u);
  EXPECT_NE(window_error.find("主窗口"), std::string::npos);
  EXPECT_NE(window_error.find("单选框3"), std::string::npos);
  EXPECT_EQ(window_error.substr(window_error.size() - 2), "\r\n");
}

TEST(FatalErrorText, EmptyMessageHasNoMessageLine) {
  EXPECT_EQ(ComposeFatalErrorText({.message = "", .window_id = -5, .unit_id = 7}),
            "运行时出错!\r\n\r\n-5, 7\r\n");
}

}  // namespace
}  // namespace qingwu

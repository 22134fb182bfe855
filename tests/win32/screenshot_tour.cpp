// Takes the screenshots a person looks at to judge the window: every page,
// the label with each price text, and each image button hovered and
// pressed. Runs in-process against the real window definition; the files go
// to QINGWU_SCREENSHOT_DIR (PNG). Run inside a Wine virtual desktop, the
// shots include the title bar.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "loaded_window.h"
#include "platform/seams.h"

namespace qingwu::testing {
namespace {

std::string OutputDir() {
  char dir[MAX_PATH] = {};
  if (!::GetEnvironmentVariableA("QINGWU_SCREENSHOT_DIR", dir, MAX_PATH)) return "";
  // A Unix path under Wine is reached through the Z: drive.
  return dir[0] == '/' ? std::string("Z:") + dir : std::string(dir);
}

// The screen rectangle's pixels, BGRA rows from the top.
std::vector<std::uint8_t> ReadScreen(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const Canvas32 canvas(w, h);
  {
    const platform::WindowDc screen(nullptr);
    ::BitBlt(canvas.dc(), 0, 0, w, h, screen.get(), r.left, r.top, SRCCOPY);
  }
  const auto* bits = reinterpret_cast<const std::uint8_t*>(canvas.Pixels());
  std::vector<std::uint8_t> pixels(bits, bits + w * h * 4);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

// Saves the screen rectangle as a PNG file; returns whether it was written.
bool SaveScreen(const RECT& r, const std::string& name) {
  std::vector<std::uint8_t> pixels = ReadScreen(r);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(r.right - r.left);
  image.height = static_cast<png_uint_32>(r.bottom - r.top);
  image.format = PNG_FORMAT_BGRA;
  const std::string path = OutputDir() + "\\" + name + ".png";
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// The glyphs of a line of text in an image: each run of columns with ink,
// where ink is a pixel far from its column's median (the background, which
// may run as a gradient from left to right).
struct Glyph {
  int left, top, right, bottom;  // inclusive
};
std::vector<std::vector<bool>> InkOf(const std::vector<std::uint8_t>& bgra, int w, int h) {
  std::vector<std::vector<bool>> ink(h, std::vector<bool>(w));
  for (int x = 0; x < w; ++x) {
    int median[3];
    for (int c = 0; c < 3; ++c) {
      std::vector<int> column;
      for (int y = 0; y < h; ++y) column.push_back(bgra[(y * w + x) * 4 + c]);
      std::nth_element(column.begin(), column.begin() + h / 2, column.end());
      median[c] = column[h / 2];
    }
    for (int y = 0; y < h; ++y) {
      int distance = 0;
      for (int c = 0; c < 3; ++c) distance += std::abs(bgra[(y * w + x) * 4 + c] - median[c]);
      ink[y][x] = distance > 96;
    }
  }
  return ink;
}
std::vector<Glyph> GlyphsOf(const std::vector<std::vector<bool>>& ink) {
  const int h = static_cast<int>(ink.size()), w = h ? static_cast<int>(ink[0].size()) : 0;
  std::vector<Glyph> glyphs;
  for (int x = 0; x < w; ++x) {
    Glyph g{x, h, x, -1};
    for (; x < w; ++x) {
      int rows = 0;
      for (int y = 0; y < h; ++y) {
        if (!ink[y][x]) continue;
        ++rows;
        g.top = std::min(g.top, y);
        g.bottom = std::max(g.bottom, y);
      }
      if (!rows) break;
      g.right = x;
    }
    if (g.bottom >= 0) glyphs.push_back(g);
  }
  return glyphs;
}
// The missing-glyph box: ink on its four corners (a "0" is round there) and
// all round its edges (a line up to two pixels wide), none inside.
bool IsHollowBox(const std::vector<std::vector<bool>>& ink, const Glyph& g) {
  const int w = g.right - g.left + 1, h = g.bottom - g.top + 1;
  if (w < 5 || h < 7) return false;
  auto at = [&](int x, int y) { return ink[g.top + y][g.left + x]; };
  if (!at(0, 0) || !at(w - 1, 0) || !at(0, h - 1) || !at(w - 1, h - 1)) return false;
  int edge = 0, inside = 0, inside_ink = 0;
  for (int y = 0; y < h; ++y) edge += (at(0, y) || at(1, y)) + (at(w - 1, y) || at(w - 2, y));
  for (int x = 0; x < w; ++x) edge += (at(x, 0) || at(x, 1)) + (at(x, h - 1) || at(x, h - 2));
  for (int y = 3; y < h - 3; ++y) {
    for (int x = 3; x < w - 3; ++x) {
      ++inside;
      inside_ink += at(x, y);
    }
  }
  return edge >= 2 * (w + h) * 9 / 10 && inside_ink * 10 <= inside;
}

class Screenshots : public LoadedWindow {
 protected:
  void SetUp() override {
    if (OutputDir().empty()) GTEST_SKIP() << "QINGWU_SCREENSHOT_DIR is not set";
    platform::seams::ReplaceShellOpen([](HWND, const char*, const char*) {});
    LoadedWindow::SetUp();
  }
  void TearDown() override {
    LoadedWindow::TearDown();
    platform::seams::ReplaceShellOpen(nullptr);
  }

  void SwitchPage(int page) {
    const HWND tab = Unit(ids::kTab);
    ::SendMessageW(tab, TCM_SETCURSEL, page, 0);
    NMHDR notify{tab, 0, static_cast<UINT>(TCN_SELCHANGE)};
    ::SendMessageW(Main(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  }
  void Settle() {
    ::RedrawWindow(Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    PumpMessages();
    ::Sleep(30);
  }
  void Shoot(HWND hwnd, const std::string& name, int margin = 0) {
    Settle();
    RECT r;
    ::GetWindowRect(hwnd, &r);
    ::InflateRect(&r, margin, margin);
    EXPECT_TRUE(SaveScreen(r, name)) << name;
  }
};

TEST_F(Screenshots, TitleBarButtonsHaveTheirGlyphFont) {
  // Wine draws the minimise and close glyphs with Marlett; without it the
  // title bar of every shot shows the letters "0" and "r" instead.
  const HFONT font = ::CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, L"Marlett");
  const HDC dc = ::GetDC(Main());
  const HGDIOBJ old = ::SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(dc, LF_FACESIZE, face);
  ::SelectObject(dc, old);
  ::ReleaseDC(Main(), dc);
  ::DeleteObject(font);
  EXPECT_STREQ(face, L"Marlett");
}

TEST_F(Screenshots, TitleGlyphsAreNotMissingGlyphBoxes) {
  // Wine 10 draws the title in Tahoma, which has no Chinese glyphs: unless
  // the UI fonts link to a CJK font, 青梧速览 shows as four empty boxes.
  Settle();
  TITLEBARINFO bar{sizeof bar};
  ASSERT_TRUE(::GetTitleBarInfo(Main(), &bar));
  RECT text = bar.rcTitleBar;
  // the caption buttons' squares and one pixel of edge off
  text.right -= 3 * ::GetSystemMetrics(SM_CXSIZE);
  ::InflateRect(&text, 0, -1);
  ASSERT_GT(text.right - text.left, 0);
  SaveScreen(text, "title-text");
  const int w = text.right - text.left, h = text.bottom - text.top;
  const auto ink = InkOf(ReadScreen(text), w, h);
  const std::vector<Glyph> glyphs = GlyphsOf(ink);
  EXPECT_GE(glyphs.size(), 8u) << "the title shows no text";
  for (const Glyph& g : glyphs) {
    EXPECT_FALSE(IsHollowBox(ink, g))
        << "a missing-glyph box at x " << g.left << " to " << g.right << " of the title (title-text.png)";
  }
}

TEST_F(Screenshots, EveryPage) {
  for (int page = 0; page < 5; ++page) {
    SwitchPage(page);
    ::SendMessageW(Unit(ids::kPriceButton), BM_CLICK, 0, 0);
    Shoot(Main(), "page-" + std::to_string(page));
  }
}

TEST_F(Screenshots, LabelWithEveryPriceText) {
  for (int number = 1; number <= 17; ++number) {
    SwitchPage(PageOf(number));
    ::SendMessageW(Radio(number), BM_CLICK, 0, 0);
    ::SendMessageW(Unit(ids::kPriceButton), BM_CLICK, 0, 0);
    char name[32];
    std::snprintf(name, sizeof name, "price-%02d", number);
    Shoot(Unit(ids::kPriceLabel), name, 4);
  }
}

TEST_F(Screenshots, ImageButtonsHoveredAndPressed) {
  const std::pair<UnitId, const char*> buttons[] = {{ids::kMediaLinkButton, "media-link-button"},
                                                    {ids::kChatLinkButton, "chat-button"}};
  for (const auto& [id, name] : buttons) {
    const HWND button = Unit(id);
    RECT client;
    ::GetClientRect(button, &client);
    const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
    Shoot(button, std::string(name) + "-normal", 3);
    ::SendMessageW(button, WM_MOUSEMOVE, 0, centre);
    Shoot(button, std::string(name) + "-hovered", 3);
    ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    Shoot(button, std::string(name) + "-pressed", 3);
    // Released away from the button: no click.
    ::SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
    ::SendMessageW(button, WM_MOUSELEAVE, 0, 0);
    Shoot(button, std::string(name) + "-focused", 3);
  }
}

}  // namespace
}  // namespace qingwu::testing

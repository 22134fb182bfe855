// The real window in this process, at the level of handles and messages:
// property reads and writes on the live units, the price handler's runs,
// the label's repaints, the picture box's undecodable picture, colours and
// the system's colour messages, focus moves and their cues, the tooltip's
// relay, and the shell call's owner and verb. Left to the end-to-end tests:
// what input does (pages, arrow keys, clicks and the URLs they open, the QR
// code as the screen shows it).
#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/handlers.h"
#include "loaded_window.h"
#include "model/platform_calls.h"
#include "model/contrast.h"
#include "platform/seams.h"
#include "platform/super_btn.h"
#include "test_windows.h"
#include "vendor_config.h"

namespace qingwu::testing {
namespace {

using Behaviour = LoadedWindow;

PropertyValue Read(UnitId unit, PropertyIndex property) {
  return ReadProperty(ids::kMainWindow, unit, property, kWholeProperty);
}

TEST_F(Behaviour, KindPropertiesReadTheLiveUnits) {
  EXPECT_EQ(Read(ids::kTab, TabProperty::kCurrentPage).AsInteger(), 0);
  EXPECT_EQ(Read(ids::RadioBox(2), RadioBoxProperty::kChecked).AsInteger(), 1);
  EXPECT_EQ(Read(ids::RadioBox(3), RadioBoxProperty::kChecked).AsInteger(), 0);

  ::SendMessageW(Unit(ids::kTab), TCM_SETCURSEL, 3, 0);
  EXPECT_EQ(Read(ids::kTab, TabProperty::kCurrentPage).AsInteger(), 3);
  ::SendMessageW(Radio(3), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(Read(ids::RadioBox(3), RadioBoxProperty::kChecked).AsInteger(), 1);
}

TEST_F(Behaviour, VisibleWriteKeepsUnitsOfOtherPagesHidden) {
  auto write_visible = [](UnitId unit, bool visible) {
    WriteProperty(ids::kMainWindow, unit, kVisible, kWholeProperty, PropertyValue::Boolean(visible));
  };
  write_visible(ids::RadioBox(6), true);  // page 1, not current
  EXPECT_FALSE(::IsWindowVisible(Radio(6)));
  write_visible(ids::RadioBox(3), false);  // page 0, current
  EXPECT_FALSE(::IsWindowVisible(Radio(3)));
  EXPECT_FALSE(Read(ids::RadioBox(3), kVisible).AsBoolean());
  write_visible(ids::RadioBox(3), true);
  EXPECT_TRUE(::IsWindowVisible(Radio(3)));
}

TEST_F(Behaviour, LabelWritesStoreAndShowTheText) {
  const HWND label = Unit(ids::kPriceLabel);
  WriteProperty(ids::kMainWindow, ids::kPriceLabel, TransLabelProperty::kCaption, kWholeProperty,
                PropertyValue::Text("价格：5元"));
  EXPECT_EQ(TextOf(label), L"价格：5元");
  EXPECT_STREQ(Read(ids::kPriceLabel, TransLabelProperty::kCaption).AsText(), "价格：5元");
  // The window text is the caption: a text set on the window is what reads back.
  ::SetWindowTextW(label, L"价格：7元");
  EXPECT_STREQ(Read(ids::kPriceLabel, TransLabelProperty::kCaption).AsText(), "价格：7元");
  // A null text is the empty text.
  WriteProperty(ids::kMainWindow, ids::kPriceLabel, TransLabelProperty::kCaption, kWholeProperty,
                PropertyValue::Text(nullptr));
  EXPECT_EQ(TextOf(label), L"");
  WriteProperty(ids::kMainWindow, ids::kPriceLabel, TransLabelProperty::kWordWrap, kWholeProperty,
                PropertyValue::Integer(7));
  EXPECT_EQ(Read(ids::kPriceLabel, TransLabelProperty::kWordWrap).AsInteger(), 1)
      << "any non-zero yes/no is stored as 1";
}

// Each text the price label is given, in order.
std::vector<std::wstring> g_label_texts;
LRESULT CALLBACK RecordingTexts(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  if (message == WM_SETTEXT) g_label_texts.emplace_back(reinterpret_cast<const wchar_t*>(lparam));
  return ::DefSubclassProc(hwnd, message, wparam, lparam);
}

TEST_F(Behaviour, ClickingThePriceButtonRunsThePriceHandlerOnce) {
  // Once: the reset text, then the price, and nothing after.
  g_label_texts.clear();
  ::SetWindowSubclass(Unit(ids::kPriceLabel), &RecordingTexts, 1, 0);
  ::SendMessageW(Unit(ids::kPriceButton), BM_CLICK, 0, 0);
  ::RemoveWindowSubclass(Unit(ids::kPriceLabel), &RecordingTexts, 1);
  EXPECT_EQ(g_label_texts, (std::vector<std::wstring>{L"价格：", L"价格：200元一万微博顶级粉"}));
  EXPECT_EQ(TextOf(Unit(ids::kPriceLabel)), L"价格：200元一万微博顶级粉");
  // Checking a box alone changes nothing on the label.
  ::SendMessageW(Radio(1), BM_CLICK, 0, 0);
  EXPECT_EQ(TextOf(Unit(ids::kPriceLabel)), L"价格：200元一万微博顶级粉");
  ::SendMessageW(Unit(ids::kPriceButton), BM_CLICK, 0, 0);
  EXPECT_EQ(TextOf(Unit(ids::kPriceLabel)), L"价格：80元一万微博普通粉");
}

// Pixels of a window's client area, read from the window's own surface:
// the screen itself shows them only once the system has flushed it.
std::vector<COLORREF> ClientPixels(HWND hwnd, RECT* client = nullptr) {
  RECT rect;
  ::GetClientRect(hwnd, &rect);
  if (client) *client = rect;
  std::vector<COLORREF> pixels;
  const HDC dc = ::GetDC(hwnd);
  for (int y = 0; y < rect.bottom; ++y) {
    for (int x = 0; x < rect.right; ++x) pixels.push_back(::GetPixel(dc, x, y));
  }
  ::ReleaseDC(hwnd, dc);
  return pixels;
}

TEST_F(Behaviour, TheWindowGivesItsBackgroundToWhoeverAsks) {
  // A themed control paints its parent's background under its rounded
  // corners through these messages, into a DC of its own.
  struct Case {
    const char* name;
    void (*ask)(HWND main, HWND button, HDC dc);
  };
  const Case cases[] = {
      {"WM_PRINTCLIENT",
       [](HWND main, HWND, HDC dc) {
         ::SendMessageW(main, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
       }},
      {"WM_ERASEBKGND",
       [](HWND main, HWND, HDC dc) { ::SendMessageW(main, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0); }},
      {"DrawThemeParentBackground",
       [](HWND, HWND button, HDC dc) {
         RECT r{0, 0, 20, 20};
         ::DrawThemeParentBackground(button, dc, &r);
       }},
  };
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HDC screen = ::GetDC(Main());
    const HDC dc = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 20, 20);
    ::ReleaseDC(Main(), screen);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT all{0, 0, 20, 20};
    const HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
    ::FillRect(dc, &all, magenta);
    ::DeleteObject(magenta);
    c.ask(Main(), Unit(ids::kPriceButton), dc);
    for (int y = 0; y < 20; y += 19) {
      for (int x = 0; x < 20; x += 19) EXPECT_EQ(::GetPixel(dc, x, y), face) << x << "," << y;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
}

// Records the UI-state and colour messages sent to the windows of this thread.
struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
};
std::vector<SentMessage> g_sent;
LRESULT CALLBACK RecordSent(int code, WPARAM wparam, LPARAM lparam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && (sent->message == WM_CHANGEUISTATE || sent->message == WM_UPDATEUISTATE ||
                            sent->message == WM_SYSCOLORCHANGE || sent->message == WM_SETTINGCHANGE)) {
    g_sent.push_back({sent->hwnd, sent->message, sent->wParam});
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}
struct SentRecording {
  SentRecording() : hook(::SetWindowsHookExW(WH_CALLWNDPROC, &RecordSent, nullptr, ::GetCurrentThreadId())) {
    g_sent.clear();
  }
  ~SentRecording() { ::UnhookWindowsHookEx(hook); }
  HHOOK hook;
};
// Sets the button face colour for this process, as the control panel does.
void SetButtonFace(COLORREF colour) {
  const INT element = COLOR_BTNFACE;
  ::SetSysColors(1, &element, &colour);
  PumpMessages();
}

TEST_F(Behaviour, ASystemColourChangeRepaintsInTheNewColour) {
  const COLORREF saved = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF changed = RGB(200, 220, 240);
  SetButtonFace(changed);
  // Only what the change made invalid is painted here.
  ::RedrawWindow(Main(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  struct Spot {
    const char* name;
    HWND hwnd;
    POINT at;  // client coordinates of a pixel of background
  };
  const Spot spots[] = {
      {"window", Main(), {196, 330}},
      {"label", Unit(ids::kPriceLabel), {180, 19}},
      {"radio box", Radio(1), {450, 3}},
      {"red radio box", Radio(13), {450, 3}},
      {"order button", Unit(ids::kMediaLinkButton), {6, 6}},
  };
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.name);
    if (spot.hwnd == Radio(13)) {
      ::SendMessageW(Unit(ids::kTab), TCM_SETCURSEL, 3, 0);
      NMHDR notify{Unit(ids::kTab), 0, static_cast<UINT>(TCN_SELCHANGE)};
      ::SendMessageW(Main(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
      ::RedrawWindow(Main(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    const HDC dc = ::GetDC(spot.hwnd);
    EXPECT_EQ(::GetPixel(dc, spot.at.x, spot.at.y), changed);
    ::ReleaseDC(spot.hwnd, dc);
  }

  // Brushes made again for each change replace the old ones. (The message
  // as the system sends it: each SetSysColors here costs tens of ms.)
  SetButtonFace(saved);
  const auto before = platform::seams::CountLiveHandles();
  SentRecording recording;
  for (int i = 0; i < 100; ++i) ::SendMessageW(Main(), WM_SYSCOLORCHANGE, 0, 0);
  const auto after = platform::seams::CountLiveHandles();
  // The common controls hear of it from their top-level window only.
  for (HWND control :
       {Unit(ids::kTab), Radio(1), Radio(17), Unit(ids::kPriceButton), Unit(ids::kChatLinkButton)}) {
    EXPECT_EQ(std::count_if(
                  g_sent.begin(), g_sent.end(),
                  [&](const SentMessage& m) { return m.hwnd == control && m.message == WM_SYSCOLORCHANGE; }),
              100)
        << control;
  }
  EXPECT_EQ(after.gdi, before.gdi);
  EXPECT_EQ(after.user, before.user);
  // A switch to or from high contrast comes as a setting change; other
  // setting changes are not passed on.
  g_sent.clear();
  ::SendMessageW(Main(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
  ::SendMessageW(Main(), WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
  for (HWND control : {Unit(ids::kTab), Radio(1), Unit(ids::kMediaLinkButton)}) {
    const auto passed = std::count_if(g_sent.begin(), g_sent.end(), [&](const SentMessage& m) {
      return m.hwnd == control && m.message == WM_SETTINGCHANGE;
    });
    EXPECT_EQ(passed, 1) << control;
  }
}

TEST_F(Behaviour, ARedCaptionTakesTheSchemesTextOnAFaceItWouldNotReadOn) {
  // A green button face as light as the red of 单选框13's caption: red on
  // it does not read.
  const COLORREF saved = ::GetSysColor(COLOR_BTNFACE), green = RGB(0, 140, 0);
  ASSERT_LT(ContrastRatio(RGB(255, 0, 0), green), kMinimumContrast);
  SetButtonFace(green);
  const std::vector<std::uint32_t> pixels = DrawnRadio(Radio(13), 0);
  SetButtonFace(saved);
  const auto red = std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t c) {  // 0xAARRGGBB
    return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) < 90 && (c & 0xFF) < 90;
  });
  EXPECT_EQ(red, 0) << "red text on the green face";
}

// The main window as the program has it: its manifest asks for the version
// 6 common controls, which draw with the visual style.
class StyledWindow : public LoadedWindow {
 protected:
  void SetUp() override {
    ACTCTXW context{sizeof context};
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = L"" QINGWU_EXE;
    context.lpResourceName = MAKEINTRESOURCEW(1);
    context_ = ::CreateActCtxW(&context);
    ASSERT_NE(context_, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::ActivateActCtx(context_, &cookie_));
    LoadedWindow::SetUp();
  }
  void TearDown() override {
    LoadedWindow::TearDown();
    if (cookie_) ::DeactivateActCtx(0, cookie_);
    if (context_ != INVALID_HANDLE_VALUE) ::ReleaseActCtx(context_);
  }
  HANDLE context_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
};

TEST_F(StyledWindow, TheRedRadioBoxKeepsTheVisualStyleOfItsSiblings) {
  ::SendMessageW(Unit(ids::kTab), TCM_SETCURSEL, 3, 0);
  NMHDR notify{Unit(ids::kTab), 0, static_cast<UINT>(TCN_SELCHANGE)};
  ::SendMessageW(Main(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  ::SetFocus(Unit(ids::kPriceButton));  // both boxes alike: unchecked, unfocused
  ASSERT_NE(::GetWindowTheme(Radio(12)), nullptr) << "this prefix has its visual style on";
  EXPECT_NE(::GetWindowTheme(Radio(13)), nullptr);
  auto pixels = [](HWND hwnd, const RECT& area) {
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    std::vector<COLORREF> out;
    const HDC dc = ::GetDC(hwnd);
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) out.push_back(::GetPixel(dc, x, y));
    }
    ::ReleaseDC(hwnd, dc);
    return out;
  };
  const RECT circle{0, 0, 16, 32};
  EXPECT_EQ(pixels(Radio(13), circle), pixels(Radio(12), circle)) << "the same themed circle";
  auto red = [&](HWND hwnd) {
    const auto caption = pixels(hwnd, RECT{16, 0, 456, 32});
    return std::count_if(caption.begin(), caption.end(), [](COLORREF c) {
      return GetRValue(c) > 200 && GetGValue(c) < 90 && GetBValue(c) < 90;
    });
  };
  EXPECT_GT(red(Radio(13)), 40) << "the caption in its own colour";
  EXPECT_EQ(red(Radio(12)), 0);
}

TEST_F(StyledWindow, EachStateOfARadioBoxLooksItsOwnWithTheVisualStyleAndWithout) {
  struct State {
    const char* name;
    UINT item;            // as the control reports it to its custom draw
    bool shown_unthemed;  // the classic circle has no look of its own for it
  };
  const State states[] = {{"normal", 0, true},
                          {"hot", CDIS_HOT, false},
                          {"pressed", CDIS_SELECTED, true},
                          {"disabled", CDIS_DISABLED, true}};
  const HWND radio = Radio(1);
  for (const bool themed : {true, false}) {
    SCOPED_TRACE(themed ? "visual style" : "classic");
    // A class the visual style has no part for: the box draws as under a
    // classic theme or in high contrast.
    if (!themed) ::SetWindowTheme(radio, L" ", L" ");
    ASSERT_EQ(::GetWindowTheme(radio) != nullptr, themed);
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> looks;
    for (const bool checked : {false, true}) {
      ::SendMessageW(radio, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
      for (const State& state : states) {
        if (!themed && !state.shown_unthemed) continue;
        looks.emplace_back(std::string(checked ? "checked " : "unchecked ") + state.name,
                           DrawnRadio(radio, state.item));
      }
    }
    ::SendMessageW(radio, BM_SETCHECK, BST_UNCHECKED, 0);
    for (std::size_t i = 0; i < looks.size(); ++i) {
      for (std::size_t j = i + 1; j < looks.size(); ++j) {
        EXPECT_NE(looks[i].second, looks[j].second) << looks[i].first << " looks as " << looks[j].first;
      }
    }
  }
  ::SetWindowTheme(radio, nullptr, nullptr);
}

// The test command runs this once more with a high-contrast scheme (black
// button face, white text, visual style off) set before the start.
using ColourScheme = LoadedWindow;

TEST_F(ColourScheme, EveryTextIsReadableOnItsBackground) {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // Pixels of the area that stand out from the background enough to read.
  auto readable_pixels = [face](HWND hwnd, RECT area) {
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const HDC dc = ::GetDC(hwnd);
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        count += ContrastRatio(::GetPixel(dc, x, y), face) >= kMinimumContrast;
      }
    }
    ::ReleaseDC(hwnd, dc);
    return count;
  };
  auto inside = [](HWND hwnd, int left_margin, int margin) {
    RECT r;
    ::GetClientRect(hwnd, &r);
    return RECT{left_margin, margin, r.right - margin, r.bottom - margin};
  };
  for (int number = 1; number <= 17; ++number) {
    ::SendMessageW(Unit(ids::kTab), TCM_SETCURSEL, PageOf(number), 0);
    NMHDR notify{Unit(ids::kTab), 0, static_cast<UINT>(TCN_SELCHANGE)};
    ::SendMessageW(Main(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    // The caption only: the circle left of it is drawn in the system's colours.
    EXPECT_GT(readable_pixels(Radio(number), inside(Radio(number), 20, 0)), 20) << "单选框" << number;
  }
  ::SendMessageW(Unit(ids::kPriceButton), BM_CLICK, 0, 0);  // a price in the label
  EXPECT_GT(readable_pixels(Unit(ids::kPriceLabel), inside(Unit(ids::kPriceLabel), 0, 0)), 20) << "label";
  // Inside the buttons' edges.
  EXPECT_GT(readable_pixels(Unit(ids::kPriceButton), inside(Unit(ids::kPriceButton), 4, 4)), 20) << "按钮1";
  EXPECT_GT(readable_pixels(Unit(ids::kMediaLinkButton), inside(Unit(ids::kMediaLinkButton), 4, 4)), 20)
      << "超级按钮2";
}

TEST_F(Behaviour, UndecodablePictureLeavesOnlyTheBackground) {
  Close();
  Load(kBrokenPictureWindow);
  const HWND box = form_->FindUnit(kBrokenPictureBox)->hwnd();
  ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  for (COLORREF c : ClientPixels(box)) ASSERT_EQ(c, ::GetSysColor(COLOR_BTNFACE));
}

// After a long caption and then a short one, nothing of the long one may be
// left: right of the short text every pixel is what lies beneath the label.
void ExpectOnlyShortCaption(HWND label, COLORREF beneath_left, COLORREF beneath_right, int split) {
  RECT client;
  const auto pixels = ClientPixels(label, &client);
  int last_text_column = -1;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      const COLORREF c = pixels[y * client.right + x];
      if (c != (x < split ? beneath_left : beneath_right)) last_text_column = std::max(last_text_column, x);
    }
  }
  EXPECT_GT(last_text_column, 5) << "the short caption shows";
  EXPECT_LT(last_text_column, 60) << "nothing of the longer caption remains";
}

TEST_F(Behaviour, LabelRestoresTheWindowBackgroundBeforeEachCaption) {
  const UnitId label = ids::kPriceLabel;
  WriteProperty(ids::kMainWindow, label, TransLabelProperty::kCaption, kWholeProperty,
                PropertyValue::Text("价格：3000元/月 企业套餐，很长的一段文字"));
  WriteProperty(ids::kMainWindow, label, TransLabelProperty::kCaption, kWholeProperty,
                PropertyValue::Text("价格："));
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  ExpectOnlyShortCaption(Unit(label), face, face, 0);
}

// A word-wrap change shows at once, and a write of the wrap the label has
// leaves what it shows as it was.
TEST_F(Behaviour, LabelShowsAWordWrapChangeAtOnce) {
  const UnitId label = ids::kPriceLabel;
  const auto wrap = [&](bool on) {
    WriteProperty(ids::kMainWindow, label, TransLabelProperty::kWordWrap, kWholeProperty,
                  PropertyValue::Boolean(on));
  };
  const auto rows_with_text = [&] {
    RECT client;
    const auto pixels = ClientPixels(Unit(label), &client);
    int rows = 0;
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) {
        if (pixels[y * client.right + x] != ::GetSysColor(COLOR_BTNFACE)) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  };
  wrap(true);
  WriteProperty(ids::kMainWindow, label, TransLabelProperty::kCaption, kWholeProperty,
                PropertyValue::Text("价格：一 二 三 四 五 六 七 八 九 十 一 二 三 四 五 六 七 八 九 十"));
  const int wrapped = rows_with_text();
  wrap(false);
  const int one_line = rows_with_text();
  EXPECT_GT(one_line, 5);
  EXPECT_GT(wrapped, one_line * 3 / 2) << "two lines, then one";
  wrap(false);
  EXPECT_EQ(rows_with_text(), one_line);
  wrap(true);
  EXPECT_EQ(rows_with_text(), wrapped) << "and two again";
}

TEST_F(Behaviour, LabelOverAnotherUnitRestoresThatUnitToo) {
  Close();
  Load(kOverlappedLabelWindow);
  const HWND label = form_->FindUnit(kOverlappedLabel)->hwnd();
  auto write = [](const char* text) {
    WriteProperty(kOverlappedLabelWindow, kOverlappedLabel, TransLabelProperty::kCaption, kWholeProperty,
                  PropertyValue::Text(text));
  };
  write("价格：3000元/月 企业套餐，很长的一段文字");
  write("价格：");
  // The label's left 100 pixels lie over the window, the rest over the red box.
  ExpectOnlyShortCaption(label, ::GetSysColor(COLOR_BTNFACE), RGB(255, 0, 0), 100);
}

TEST_F(Behaviour, LabelMovedOverAnotherUnitLooksAsAFreshPaintDrawsIt) {
  Close();
  Load(kOverlappedLabelWindow);
  platform::Unit* label = form_->FindUnit(kOverlappedLabel);
  WriteProperty(kOverlappedLabelWindow, kOverlappedLabel, TransLabelProperty::kCaption, kWholeProperty,
                PropertyValue::Text("价格：3000元/月 企业套餐"));
  PumpMessages();
  for (const int left : {40, 0, 10}) {  // further over the red box, off it, and back
    SCOPED_TRACE(left);
    label->Write(kLeft, PropertyValue::Integer(left));
    PumpMessages();
    const std::vector<std::uint32_t> shown = DrawnClientPixels(Main());
    ::RedrawWindow(Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(DrawnClientPixels(Main()) == shown)
        << "the moved label is not drawn as a fresh paint draws it";
  }
}

// Faults the system may swallow at a callback's boundary, counted where
// they happen.
long access_violations = 0;
LONG CALLBACK CountAccessViolation(EXCEPTION_POINTERS* exception) {
  if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) ++access_violations;
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST_F(Behaviour, ANoticeSentFromAnotherThreadIsNotRead) {
  // As another process's would: Windows passes WM_NOTIFY's pointer on as it
  // is, into memory this process does not have.
  access_violations = 0;
  void* const counter = ::AddVectoredExceptionHandler(1, &CountAccessViolation);
  for (const HWND to : {Main(), Unit(ids::kTab), Unit(ids::kPriceButton), Unit(ids::kChatLinkButton)}) {
    auto sent = std::make_shared<std::atomic<bool>>(false);
    std::thread([sent, to] {
      ::SendMessageTimeoutW(to, WM_NOTIFY, 0, 0x10, SMTO_NORMAL, 5000, nullptr);
      *sent = true;
    }).detach();
    // The window's thread answers it while it waits here.
    for (int waited = 0; !*sent && waited < 5000; ++waited) {
      PumpMessages();
      ::Sleep(1);
    }
    EXPECT_TRUE(*sent) << "answered";
  }
  ::RemoveVectoredExceptionHandler(counter);
  EXPECT_EQ(access_violations, 0);
  // The window's own controls are still heard: a click on the price button
  // still shows a price.
  ::SendMessageW(Unit(ids::kPriceButton), BM_CLICK, 0, 0);
  PumpMessages();
  EXPECT_STRNE(Read(ids::kPriceLabel, TransLabelProperty::kCaption).AsText(), "价格：");
}

TEST_F(Behaviour, TabKeyWalksTheVisibleTabStopsAndWraps) {
  // Focus order is equal everywhere, so the walk goes from the last list
  // entry to the first: the page's boxes top to bottom, then the buttons.
  const HWND walk[] = {Radio(1),
                       Radio(2),
                       Radio(3),
                       Radio(4),
                       Unit(ids::kChatLinkButton),
                       Unit(ids::kMediaLinkButton),
                       Unit(ids::kPriceButton),
                       Radio(1)};
  ::SetFocus(walk[0]);
  for (std::size_t i = 1; i < std::size(walk); ++i) {
    const MSG tab{::GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(form_->PreTranslate(tab));
    EXPECT_EQ(::GetFocus(), walk[i]) << "step " << i;
  }
  for (int number = 1; number <= 4; ++number) {
    EXPECT_EQ(::SendMessageW(Radio(number), BM_GETCHECK, 0, 0) == BST_CHECKED, number == 2)
        << "Tab checks nothing";
  }
}

TEST_F(Behaviour, CtrlTabAndCtrlPageKeysStepThroughThePagesAndWrap) {
  struct Case {
    const char* name;
    WPARAM key;
    bool shift;
    int step;
  };
  const Case cases[] = {{"Ctrl+Tab", VK_TAB, false, 1},
                        {"Ctrl+PgDn", VK_NEXT, false, 1},
                        {"Ctrl+Shift+Tab", VK_TAB, true, -1},
                        {"Ctrl+PgUp", VK_PRIOR, false, -1}};
  const int first_listed[] = {4, 7, 10, 13, 17};  // where a header click puts the focus
  const HWND tab = Unit(ids::kTab);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::SetFocus(Radio(1));
    int page = 0;
    for (int press = 1; press <= 5; ++press) {  // five presses: round once, wrapping
      if (c.shift) {
        HoldKeys({VK_CONTROL, VK_SHIFT});
      } else {
        HoldKeys({VK_CONTROL});
      }
      const MSG key{::GetFocus(), WM_KEYDOWN, c.key, 0, 0, {}};
      EXPECT_TRUE(form_->PreTranslate(key));
      HoldKeys({});
      page = (page + c.step + 5) % 5;
      EXPECT_EQ(::SendMessageW(tab, TCM_GETCURSEL, 0, 0), page) << "press " << press;
      EXPECT_EQ(::GetFocus(), Radio(first_listed[page])) << "press " << press;
      EXPECT_TRUE(::IsWindowVisible(Radio(first_listed[page])));
    }
    EXPECT_EQ(page, 0);
  }
  for (int number = 1; number <= 17; ++number) {
    EXPECT_EQ(::SendMessageW(Radio(number), BM_GETCHECK, 0, 0) == BST_CHECKED, number == 2) << number;
  }
  // Without Ctrl, the page keys are left to the unit with the focus.
  const MSG plain{::GetFocus(), WM_KEYDOWN, VK_NEXT, 0, 0, {}};
  EXPECT_FALSE(form_->PreTranslate(plain));
}

// Whether `hwnd` was sent `message` clearing the hidden focus and access keys.
bool ToldToShowFocus(HWND hwnd, UINT message) {
  return std::any_of(g_sent.begin(), g_sent.end(), [&](const SentMessage& m) {
    return m.hwnd == hwnd && m.message == message &&
           m.wparam == MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL);
  });
}

// Keyboard cues as the user set them (shown always in this prefix), put
// back after the test.
class KeyboardCuesSetting : public LoadedWindow {
 protected:
  void SetUp() override {
    ::SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &saved_, 0);
    ::SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(FALSE), 0);
    LoadedWindow::SetUp();
  }
  void TearDown() override {
    LoadedWindow::TearDown();
    ::SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(saved_)), 0);
  }
  BOOL saved_ = FALSE;
};

TEST_F(Behaviour, KeyboardNavigationRevealsTheFocusAndTheMouseDoesNot) {
  constexpr WORD kHidden = UISF_HIDEFOCUS | UISF_HIDEACCEL;
  struct Case {
    const char* name;
    WPARAM key;  // 0: the mouse only
    bool ctrl;
  };
  const Case cases[] = {{"mouse", 0, false},
                        {"Tab", VK_TAB, false},
                        {"Down", VK_DOWN, false},
                        {"Ctrl+Tab", VK_TAB, true},
                        {"Ctrl+PgDn", VK_NEXT, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As Windows starts a window the user opened with the mouse.
    ::SendMessageW(Main(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, kHidden), 0);
    ::SetFocus(Radio(1));
    SentRecording recording;
    if (c.key == 0) {
      ::SendMessageW(Radio(3), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      ::SendMessageW(Radio(3), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    } else {
      PressKey(c.key, c.ctrl ? std::vector<int>{VK_CONTROL} : std::vector<int>{});
    }
    // The top-level window's DefWindowProc passes it on to every child
    // (Windows does; Wine 8 keeps no UI state at all).
    EXPECT_EQ(ToldToShowFocus(Main(), WM_CHANGEUISTATE), c.key != 0);
    // Back to page 0 for the next case.
    ::SendMessageW(Unit(ids::kTab), TCM_SETCURSEL, 0, 0);
    NMHDR notify{Unit(ids::kTab), 0, static_cast<UINT>(TCN_SELCHANGE)};
    ::SendMessageW(Main(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  }
}

TEST_F(KeyboardCuesSetting, TheWindowStartsWithTheStateTheSystemGives) {
  // Without cues always on, the system decides from the last input, as it
  // does for a dialog; with them, they show from the start.
  for (const BOOL cues : {FALSE, TRUE}) {
    SCOPED_TRACE(cues);
    Close();
    ::SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(cues)), 0);
    SentRecording recording;
    Load(ids::kMainWindow);
    const WPARAM expected = MAKEWPARAM(cues ? UIS_CLEAR : UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL);
    EXPECT_TRUE(std::any_of(g_sent.begin(), g_sent.end(), [&](const SentMessage& m) {
      return m.hwnd == Main() && m.message == WM_CHANGEUISTATE && m.wparam == expected;
    }));
  }
}

TEST_F(Behaviour, OnlyTheFlatImageButtonLightsUpAndEverythingPutsItOut) {
  auto* chat = static_cast<platform::SuperBtnUnit*>(form_->FindUnit(ids::kChatLinkButton));
  auto* order = static_cast<platform::SuperBtnUnit*>(form_->FindUnit(ids::kMediaLinkButton));
  const LPARAM inside = MAKELPARAM(5, 5);
  struct Case {
    const char* name;
    UINT put_out;  // the message that must end the lit state
  };
  const Case cases[] = {
      {"mouse leaves", WM_MOUSELEAVE}, {"focus lost", WM_KILLFOCUS}, {"cancel mode", WM_CANCELMODE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::SendMessageW(chat->hwnd(), WM_MOUSEMOVE, 0, inside);
    EXPECT_TRUE(chat->lit());
    ::SendMessageW(chat->hwnd(), c.put_out, 0, 0);
    EXPECT_FALSE(chat->lit());
  }
  // Moving on with the left button held (a press that started elsewhere) lights nothing.
  ::SendMessageW(chat->hwnd(), WM_MOUSEMOVE, MK_LBUTTON, inside);
  EXPECT_FALSE(chat->lit());
  // The raised style never lights up.
  ::SendMessageW(order->hwnd(), WM_MOUSEMOVE, 0, inside);
  EXPECT_FALSE(order->lit());
}

MSG g_relayed{};
LRESULT CALLBACK RecordRelay(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  if (message == TTM_RELAYEVENT) g_relayed = *reinterpret_cast<const MSG*>(lparam);
  return ::DefSubclassProc(hwnd, message, wparam, lparam);
}

TEST_F(Behaviour, MouseMessagesReachTheTooltipWithPositionAndTime) {
  POINT cursor;
  ::GetCursorPos(&cursor);
  for (UnitId id : {ids::kMediaLinkButton, ids::kChatLinkButton}) {
    SCOPED_TRACE(id);
    auto* button = static_cast<platform::SuperBtnUnit*>(form_->FindUnit(id));
    ASSERT_TRUE(::SetWindowSubclass(button->tooltip(), &RecordRelay, 1, 0));
    RECT r;
    ::GetWindowRect(button->hwnd(), &r);
    ::SetCursorPos(r.left + 7, r.top + 5);
    ::PostMessageW(button->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(7, 5));
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, button->hwnd(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    g_relayed = {};
    ::DispatchMessageW(&msg);
    ::RemoveWindowSubclass(button->tooltip(), &RecordRelay, 1);
    EXPECT_EQ(g_relayed.hwnd, button->hwnd());
    EXPECT_EQ(g_relayed.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(g_relayed.lParam, MAKELPARAM(7, 5));
    EXPECT_EQ(g_relayed.pt.x, msg.pt.x);
    EXPECT_EQ(g_relayed.pt.y, msg.pt.y);
    EXPECT_NE(g_relayed.pt.x, 0) << "the cursor position, in screen coordinates";
    EXPECT_EQ(g_relayed.time, msg.time);
  }
  ::SetCursorPos(cursor.x, cursor.y);
}

struct ShellCall {
  HWND owner;
  std::string verb, file;
};
std::vector<ShellCall> g_shell_calls;

class LinkTest : public LoadedWindow {
 protected:
  void SetUp() override {
    g_shell_calls.clear();
    platform::seams::ReplaceShellOpen([](HWND owner, const char* verb, const char* file) {
      g_shell_calls.push_back({owner, verb, file});
    });
    LoadedWindow::SetUp();
  }
  void TearDown() override {
    platform::seams::ReplaceShellOpen(nullptr);
    LoadedWindow::TearDown();
  }
};

TEST_F(LinkTest, OwnerIsTheWindowTitledExactlyMicrosoftInternetExplorer) {
  struct Case {
    const wchar_t* title;
    bool is_owner;
  };
  const Case cases[] = {
      {L"Microsoft Internet Explorer", true},
      {L"Microsoft Internet Explorer - example", false},
      {L"Welcome - Microsoft Internet Explorer", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    g_shell_calls.clear();
    const HWND other = ::CreateWindowExW(0, L"STATIC", c.title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    ::SendMessageW(Unit(ids::kMediaLinkButton), BM_CLICK, 0, 0);
    ::DestroyWindow(other);
    ASSERT_EQ(g_shell_calls.size(), 1u);
    EXPECT_EQ(g_shell_calls[0].owner, c.is_owner ? other : nullptr);
    EXPECT_EQ(g_shell_calls[0].verb, "open");
  }
}

}  // namespace
}  // namespace qingwu::testing

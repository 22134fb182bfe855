// Changes of scale as Windows sends them, and as any other program can:
// the window opens on a monitor of one scale (the DPI calls of Windows 10
// 1703 in place of Wine's, reporting that monitor's DPI) and is moved by the
// whole sequence Windows sends, or sent values Windows never sends. Whatever
// it went through, it looks as a fresh start at its scale looks: the same
// layout, fonts, theme metrics and pixels.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "forms/main_window.h"
#include "loaded_window.h"
#include "model/geometry.h"
#include "platform/dpi.h"
#include "platform/radio_box.h"
#include "platform/seams.h"
#include "platform/tab.h"
#include "scale_helpers.h"

namespace qingwu::testing {
namespace {

platform::DpiCalls Windows10Calls() {
  platform::DpiCalls calls;
  calls.set_process_context = &AnyContext;
  calls.dpi_for_window = &DpiForWindow;
  calls.dpi_for_monitor = &DpiForMonitor;
  calls.adjust_rect_for_dpi = User32<decltype(calls.adjust_rect_for_dpi)>("AdjustWindowRectExForDpi");
  calls.metric_for_dpi = User32<decltype(calls.metric_for_dpi)>("GetSystemMetricsForDpi");
  calls.parameters_for_dpi = User32<decltype(calls.parameters_for_dpi)>("SystemParametersInfoForDpi");
  // Not OpenThemeDataForDpi: Wine keeps one theme class per name, for the
  // DPI of whoever opened it first or last, and the stand-in monitors'
  // scales are not the system's.
  return calls;
}

// Everything a change of scale could leave wrong, as the window shows it.
struct Look {
  SIZE outer{}, client{};
  std::vector<std::uint32_t> pixels;  // the client area, children included
  std::vector<RECT> units;            // in their parents, each with its page shown
  std::vector<LONG> fonts;            // each unit's font height
  std::vector<RECT> circles;          // each radio box's circle, from the theme's metrics
  LONG window_font = 0, tooltip_font = 0;
  SIZE big_icon{}, small_icon{};
};

// The first difference, or empty.
std::string Difference(const Look& a, const Look& b) {
  const auto size = [](SIZE s) { return std::to_string(s.cx) + "x" + std::to_string(s.cy); };
  if (a.outer.cx != b.outer.cx || a.outer.cy != b.outer.cy)
    return "outer " + size(a.outer) + " " + size(b.outer);
  if (a.client.cx != b.client.cx || a.client.cy != b.client.cy) {
    return "client " + size(a.client) + " " + size(b.client);
  }
  for (std::size_t i = 0; i < a.units.size() && i < b.units.size(); ++i) {
    if (!::EqualRect(&a.units[i], &b.units[i])) return "the place of unit " + std::to_string(i + 2);
    if (a.fonts[i] != b.fonts[i]) return "the font of unit " + std::to_string(i + 2);
  }
  for (std::size_t i = 0; i < a.circles.size() && i < b.circles.size(); ++i) {
    if (!::EqualRect(&a.circles[i], &b.circles[i])) {
      const auto rect = [](const RECT& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
      };
      return "the circle of radio box " + std::to_string(i + 1) + ": " + rect(a.circles[i]) + " " +
             rect(b.circles[i]);
    }
  }
  if (a.window_font != b.window_font) return "the window's font";
  if (a.tooltip_font != b.tooltip_font) {
    return "the tooltip's font " + std::to_string(a.tooltip_font) + " " + std::to_string(b.tooltip_font);
  }
  if (a.big_icon.cx != b.big_icon.cx || a.small_icon.cx != b.small_icon.cx) return "the icons";
  if (a.pixels.size() != b.pixels.size()) return "pixel count";
  RECT box{a.client.cx, a.client.cy, 0, 0};
  long differ = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    if (a.pixels[i] == b.pixels[i]) continue;
    ++differ;
    const LONG x = static_cast<LONG>(i % a.client.cx), y = static_cast<LONG>(i / a.client.cx);
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
           std::max(box.bottom, y + 1)};
  }
  if (differ > 0) {
    return std::to_string(differ) + " pixels, in (" + std::to_string(box.left) + "," +
           std::to_string(box.top) + ")-(" + std::to_string(box.right) + "," + std::to_string(box.bottom) +
           ")";
  }
  return {};
}

class ScaleMessages : public LoadedWindow {
 protected:
  void SetUp() override {
    calls_ = Windows10Calls();
    platform::seams::UseDpiCalls(&calls_);
    platform::DeclareDpiAwareness();
  }
  void TearDown() override {
    Close();
    platform::seams::UseDpiCalls(nullptr);
    platform::DeclareDpiAwareness();
  }

  // Each page shown in turn moves the focus: the units' places are read so
  // only at the end of a window's test.
  enum class Pages { kEach, kAsTheyAre };

  void LoadAt(int dpi) {
    monitor_dpi = dpi;
    Load(ids::kMainWindow);
  }

  // A fresh start's look at `dpi`, the window closed again.
  Look FreshAt(int dpi, Pages pages = Pages::kEach) {
    LoadAt(dpi);
    const Look look = Now(pages);
    Close();
    return look;
  }

  Look Now(Pages pages = Pages::kEach) {
    Look look;
    RECT outer, client;
    ::GetWindowRect(Main(), &outer);
    ::GetClientRect(Main(), &client);
    look.outer = {outer.right - outer.left, outer.bottom - outer.top};
    look.client = {client.right, client.bottom};
    // The pixels first: showing each page moves the focus.
    look.pixels = DrawnClientPixels(Main());
    if (pages == Pages::kEach) {
      look.units = UnitRectsAsShown();
    } else {
      for (const UnitEntry& entry : MainWindowDefinition().units.subspan(1)) {
        look.units.push_back(RectInParent(Unit(entry.id)));
      }
    }
    for (const UnitEntry& entry : MainWindowDefinition().units.subspan(1)) {
      look.fonts.push_back(FontHeight(FontOf(Unit(entry.id))));
      if (entry.kind() == UnitKind::kRadioBox) {
        look.circles.push_back(
            static_cast<platform::RadioBoxUnit*>(form_->FindUnit(entry.id))->LayOutCaption().circle);
      }
    }
    look.window_font = FontHeight(FontOf(Main()));
    look.tooltip_font = FontHeight(FontOf(form_->SharedTooltip()));
    look.big_icon = IconSize(Main(), ICON_BIG);
    look.small_icon = IconSize(Main(), ICON_SMALL);
    return look;
  }

  // A move to a monitor at `dpi` in the order Windows 10 1703 on sends it:
  // each child hears before the window, its own DPI changes with the
  // monitor's, the window is asked for its size there and told, then each
  // child hears after.
  void ChangeScale(int dpi, bool pump = true) {
    const std::vector<HWND> children = ChildWindows(Main());
    for (HWND child : children) ::SendMessageW(child, WM_DPICHANGED_BEFOREPARENT, 0, 0);
    monitor_dpi = dpi;
    RECT now;
    ::GetWindowRect(Main(), &now);
    SIZE size{MulDiv(now.right - now.left, dpi, form_->dpi()),
              MulDiv(now.bottom - now.top, dpi, form_->dpi())};
    ::SendMessageW(Main(), WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size));
    const RECT suggested{now.left, now.top, now.left + size.cx, now.top + size.cy};
    ::SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    for (HWND child : children) ::SendMessageW(child, WM_DPICHANGED_AFTERPARENT, 0, 0);
    if (pump) PumpMessages();
  }

  platform::DpiCalls calls_;
};

TEST_F(ScaleMessages, ValuesWindowsNeverSendsLeaveTheWindowAsItWas) {
  const int home = 96, away = 144;
  const Look fresh_away = FreshAt(away);
  const Look fresh = FreshAt(home, Pages::kAsTheyAre);
  LoadAt(home);
  RECT place;
  ::GetWindowRect(Main(), &place);

  struct Message {
    const char* what;
    UINT message;
    WPARAM wparam;
    bool with_rect;  // lparam: a rectangle the size of the window at 144 DPI, else 0
  };
  const Message bogus[] = {
      {"DPI 0", WM_DPICHANGED, MAKEWPARAM(0, 0), true},
      {"DPI 1", WM_DPICHANGED, MAKEWPARAM(1, 1), true},
      {"DPI 10", WM_DPICHANGED, MAKEWPARAM(10, 10), true},
      {"DPI 50", WM_DPICHANGED, MAKEWPARAM(50, 50), true},
      {"DPI 95", WM_DPICHANGED, MAKEWPARAM(95, 95), true},
      {"DPI 961", WM_DPICHANGED, MAKEWPARAM(961, 961), true},
      {"DPI 10000", WM_DPICHANGED, MAKEWPARAM(10000, 10000), true},
      {"DPI 65535", WM_DPICHANGED, MAKEWPARAM(65535, 65535), true},
      {"two scales", WM_DPICHANGED, MAKEWPARAM(96, 144), true},
      {"no rectangle", WM_DPICHANGED, MAKEWPARAM(144, 144), false},
      {"scaled size at 0", WM_GETDPISCALEDSIZE, 0, true},
      {"scaled size at 10000", WM_GETDPISCALEDSIZE, 10000, true},
      {"scaled size, no size", WM_GETDPISCALEDSIZE, 144, false},
      {"min-max, no record", WM_GETMINMAXINFO, 0, false},
      {"notify, no record", WM_NOTIFY, 0, false},
      {"draw item, no record", WM_DRAWITEM, 0, false},
      {"setting -1", WM_SETTINGCHANGE, static_cast<WPARAM>(-1), false},
      {"metrics", WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, false},
      {"high contrast", WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, false},
      {"theme", WM_THEMECHANGED, 0, false},
  };
  for (const Message& m : bogus) {
    SCOPED_TRACE(m.what);
    RECT rect{place.left, place.top, place.left + fresh_away.outer.cx, place.top + fresh_away.outer.cy};
    SIZE size{1, 1};
    const LPARAM lparam = !m.with_rect                       ? 0
                          : m.message == WM_GETDPISCALEDSIZE ? reinterpret_cast<LPARAM>(&size)
                                                             : reinterpret_cast<LPARAM>(&rect);
    const LRESULT answer = ::SendMessageW(Main(), m.message, m.wparam, lparam);
    if (m.message == WM_GETDPISCALEDSIZE) {
      EXPECT_EQ(answer, FALSE) << "the system's own scaling";
      EXPECT_EQ(size.cx, 1) << "the size untouched";
    }
    // The tooltip is a top-level window: the system tells it of setting
    // and theme changes itself.
    if (m.message == WM_SETTINGCHANGE || m.message == WM_THEMECHANGED) {
      ::SendMessageW(form_->SharedTooltip(), m.message, m.wparam, 0);
    }
    PumpMessages();
    EXPECT_EQ(form_->dpi(), home);
    RECT now;
    ::GetWindowRect(Main(), &now);
    EXPECT_TRUE(::EqualRect(&now, &place)) << "the window where it was";
  }
  EXPECT_EQ(Difference(Now(Pages::kAsTheyAre), fresh), "") << "after everything above";

  // A scale Windows uses, but a rectangle on no display: the window takes
  // the scale where it is.
  // Far off every display, yet where X can put a window.
  RECT nowhere{20000, 20000, 20000 + fresh_away.outer.cx, 20000 + fresh_away.outer.cy};
  monitor_dpi = away;
  ::SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(away, away), reinterpret_cast<LPARAM>(&nowhere));
  PumpMessages();
  RECT now;
  ::GetWindowRect(Main(), &now);
  EXPECT_EQ(now.left, place.left);
  EXPECT_EQ(now.top, place.top);
  ChangeScale(home);
  ChangeScale(away);
  // The system tells the tooltip, a top-level window, of changes itself.
  ::SendMessageW(form_->SharedTooltip(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  ::SendMessageW(form_->SharedTooltip(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(Difference(Now(), fresh_away), "") << "then a change the system makes";
}

TEST_F(ScaleMessages, AThousandChangesLeaveTheLayoutOfOne) {
  // Every scale a monitor may have, any rounding among them; whatever the
  // way, the end is a fresh start's look.
  const int end = 144;
  const Look fresh = FreshAt(end);
  LoadAt(96);
  std::mt19937 random(27);
  std::uniform_int_distribution<int> scale(kMinimumDisplayDpi, 288);
  for (int i = 0; i < 1000; ++i) ChangeScale(scale(random), false);
  ChangeScale(end);
  EXPECT_EQ(Difference(Now(), fresh), "");
}

// A window placed across two displays hears of the scale while it is being
// made, before it has fonts or units.
HHOOK creation_hook = nullptr;
int creation_dpi = 0;
LRESULT CALLBACK ChangeScaleAtCreation(int code, WPARAM wparam, LPARAM lparam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
  wchar_t name[32] = {};
  if (code == HC_ACTION && creation_dpi && message->message == WM_CREATE &&
      ::GetClassNameW(message->hwnd, name, 32) && std::wstring(name) == L"QingwuForm") {
    const int dpi = std::exchange(creation_dpi, 0);
    monitor_dpi = dpi;
    const RECT suggested{0, 0, 600, 500};
    ::SendMessageW(message->hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  }
  return ::CallNextHookEx(creation_hook, code, wparam, lparam);
}

// Faults the system may swallow at a callback's boundary are counted
// where they happen.
long access_violations = 0;
LONG CALLBACK CountAccessViolation(EXCEPTION_POINTERS* exception) {
  if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) ++access_violations;
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST_F(ScaleMessages, AChangeWhileTheWindowIsMadeLaysItOutForTheNewScale) {
  const Look fresh = FreshAt(144);
  creation_dpi = 144;
  access_violations = 0;
  void* const counter = ::AddVectoredExceptionHandler(1, &CountAccessViolation);
  creation_hook =
      ::SetWindowsHookExW(WH_CALLWNDPROC, &ChangeScaleAtCreation, nullptr, ::GetCurrentThreadId());
  LoadAt(96);
  ::UnhookWindowsHookEx(creation_hook);
  ::RemoveVectoredExceptionHandler(counter);
  EXPECT_EQ(creation_dpi, 0) << "the change was sent";
  EXPECT_EQ(access_violations, 0);
  EXPECT_EQ(form_->dpi(), 144);
  EXPECT_EQ(Difference(Now(), fresh), "");
}

TEST_F(ScaleMessages, AHiddenOrMinimisedWindowTakesTheScaleAsItIsShown) {
  const Look fresh = FreshAt(144);
  struct Case {
    const char* what;
    int hide, show;
  };
  for (const Case c : {Case{"hidden", SW_HIDE, SW_SHOW}, Case{"minimised", SW_MINIMIZE, SW_RESTORE}}) {
    SCOPED_TRACE(c.what);
    LoadAt(96);
    ::ShowWindow(Main(), c.hide);
    PumpMessages();
    ChangeScale(144);
    EXPECT_EQ(::IsWindowVisible(Main()) != FALSE, c.hide != SW_HIDE) << "as it was";
    // Where Windows restores it to; a fixed window is held to its size on
    // the way there, a resizable one is not.
    WINDOWPLACEMENT placement{sizeof placement};
    ::GetWindowPlacement(Main(), &placement);
    const RECT& normal = placement.rcNormalPosition;
    EXPECT_EQ(normal.right - normal.left, fresh.outer.cx);
    EXPECT_EQ(normal.bottom - normal.top, fresh.outer.cy);
    ::ShowWindow(Main(), c.show);
    PumpMessages();
    EXPECT_EQ(Difference(Now(), fresh), "");
    Close();
  }
}

// What the boxes ask the theme for: data for the window's DPI, each time
// it changes, where the system offers it (Windows 10 1703 on).
std::vector<std::pair<std::wstring, UINT>> themes_asked;
HANDLE WINAPI RecordOpenTheme(HWND window, LPCWSTR classes, UINT dpi) {
  themes_asked.emplace_back(classes, dpi);
  return ::OpenThemeData(window, classes);
}

TEST_F(ScaleMessages, RadioBoxesTakeThemeDataForTheWindowsScale) {
  calls_.open_theme_for_dpi = &RecordOpenTheme;
  themes_asked.clear();
  LoadAt(120);
  ASSERT_FALSE(themes_asked.empty()) << "a themed box asks";
  for (const auto& [classes, dpi] : themes_asked) {
    EXPECT_EQ(classes, L"Button");
    EXPECT_EQ(dpi, 120u);
  }
  themes_asked.clear();
  ChangeScale(144);
  ASSERT_FALSE(themes_asked.empty()) << "asked again at the change";
  for (const auto& asked : themes_asked) EXPECT_EQ(asked.second, 144u);
  themes_asked.clear();
  ::SendMessageW(Radio(1), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(themes_asked.size(), 1u) << "and after a theme change";
}

BOOL WINAPI SetSystemAware() {
  return TRUE;
}

TEST_F(ScaleMessages, AWindowTheSystemScalesIgnoresAChangeOfScale) {
  // A system-aware process (Windows 7, or a compatibility setting): the
  // system scales its windows and never sends it a change; one that comes
  // is another program's.
  calls_ = {};
  calls_.set_process_dpi_aware = &SetSystemAware;
  platform::DeclareDpiAwareness();
  LoadAt(96);
  const int dpi = form_->dpi();  // the system's
  const int other = dpi == 144 ? 192 : 144;
  RECT before;
  ::GetWindowRect(Main(), &before);
  const RECT suggested{before.left, before.top, before.left + 700, before.top + 600};
  ::SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
  PumpMessages();
  EXPECT_EQ(form_->dpi(), dpi);
  RECT after;
  ::GetWindowRect(Main(), &after);
  EXPECT_TRUE(::EqualRect(&before, &after));
}

HANDLE WINAPI NoThemeForDpi(HWND, LPCWSTR, UINT) {
  return nullptr;
}

TEST_F(ScaleMessages, RadioBoxesKeepTheirLookWhereTheSystemHasNoThemeDataForTheScale) {
  // OpenThemeDataForDpi fails for a DPI no display has: one unplugged
  // since, or a scale another program sent.
  const Look fresh = FreshAt(96);
  calls_.open_theme_for_dpi = &NoThemeForDpi;
  LoadAt(96);
  EXPECT_EQ(Difference(Now(), fresh), "");
}

// The tab control as it shows on the screen against its own drawing of
// itself as it is now, where no page's unit covers it: the pixels that
// differ, or 0.
long TabAgainstItsOwnDrawing(HWND tab) {
  const std::vector<std::uint32_t> shown = DrawnClientPixels(tab);
  RECT client;
  ::GetClientRect(tab, &client);
  const Canvas32 own(client.right, client.bottom);
  // In BeginPaint's order: the erase, then the paint.
  ::SendMessageW(tab, WM_ERASEBKGND, reinterpret_cast<WPARAM>(own.dc()), 0);
  ::SendMessageW(tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(own.dc()), PRF_CLIENT);
  std::vector<RECT> covered;
  for (HWND child = ::GetWindow(tab, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(HWND_DESKTOP, tab, reinterpret_cast<POINT*>(&r), 2);
    covered.push_back(r);
  }
  long differ = 0;
  for (LONG y = 0; y < client.bottom; ++y) {
    for (LONG x = 0; x < client.right; ++x) {
      const POINT at{x, y};
      if (std::any_of(covered.begin(), covered.end(), [&](const RECT& r) { return ::PtInRect(&r, at); }))
        continue;
      const std::size_t i = static_cast<std::size_t>(y) * client.right + x;
      differ += (shown[i] & 0xFFFFFF) != (own.Pixels()[i] & 0xFFFFFF);
    }
  }
  return differ;
}

TEST_F(ScaleMessages, TheTabShowsAKeptDrawingOnlyOfTheLookItHasNow) {
  // Drawings are kept for the scales of a trip 96 -> 144 -> 96; then one
  // state changes at 96 and the window goes to 144 again: at each step the
  // tab shows what the control itself would draw now.
  using Step = void (*)(HWND tab, platform::TabUnit & unit);
  struct Case {
    const char* what;
    Step change;
    Step before = [](HWND, platform::TabUnit&) {};  // ahead of the trip
  };
  const Case cases[] = {
      {"nothing", [](HWND, platform::TabUnit&) {}},
      {"another page", [](HWND, platform::TabUnit& unit) { unit.StepPage(1); }},
      {"the focus", [](HWND tab, platform::TabUnit&) { ::SetFocus(tab); }},
      {"focus cues shown",
       [](HWND tab, platform::TabUnit&) {
         ::SendMessageW(tab, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
       },
       [](HWND tab, platform::TabUnit&) {
         ::SetFocus(tab);
         ::SendMessageW(tab, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
       }},
      {"disabled", [](HWND tab, platform::TabUnit&) { ::EnableWindow(tab, FALSE); }},
      {"a header's text from another program",
       [](HWND tab, platform::TabUnit&) {
         TCITEMW item{};
         item.mask = TCIF_TEXT;
         item.pszText = const_cast<wchar_t*>(L"另一个名字");
         ::SendMessageW(tab, TCM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
       }},
      {"another program's font",
       [](HWND tab, platform::TabUnit&) {
         ::SendMessageW(tab, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(SYSTEM_FONT)), TRUE);
       }},
      {"another program's padding",
       [](HWND tab, platform::TabUnit&) { ::SendMessageW(tab, TCM_SETPADDING, 0, MAKELPARAM(20, 9)); }},
      {"buttons for headers",
       [](HWND tab, platform::TabUnit&) {
         ::SetWindowLongPtrW(tab, GWL_STYLE, ::GetWindowLongPtrW(tab, GWL_STYLE) | TCS_BUTTONS);
       }},
      {"the mouse over a header",
       [](HWND tab, platform::TabUnit&) {
         RECT header;
         ::SendMessageW(tab, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&header));
         ::SendMessageW(tab, WM_MOUSEMOVE, 0, MAKELPARAM((header.left + header.right) / 2, header.top + 2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadAt(96);
    const HWND tab = Unit(ids::kTab);
    auto& unit = *static_cast<platform::TabUnit*>(form_->FindUnit(ids::kTab));
    EXPECT_EQ(unit.kept_drawings(), 0) << "none kept at the start";
    c.before(tab, unit);
    PumpMessages();
    ChangeScale(144);
    ChangeScale(96);
    EXPECT_EQ(unit.kept_drawings(), 2) << "one for each scale";
    EXPECT_EQ(TabAgainstItsOwnDrawing(tab), 0) << "back at 96";
    RECT part;
    ::GetClientRect(tab, &part);
    part.left = part.right / 2;
    ::InvalidateRect(tab, &part, TRUE);
    PumpMessages();
    EXPECT_EQ(TabAgainstItsOwnDrawing(tab), 0) << "its right half drawn again";
    c.change(tab, unit);
    // All of it drawn again: the control repaints only what it knows it
    // changed, and a change of style asks nothing of it.
    ::InvalidateRect(tab, nullptr, TRUE);
    PumpMessages();
    EXPECT_EQ(TabAgainstItsOwnDrawing(tab), 0) << "after the change";
    ChangeScale(144);
    EXPECT_EQ(TabAgainstItsOwnDrawing(tab), 0) << "at 144 after the change";
    Close();
  }
}

}  // namespace
}  // namespace qingwu::testing

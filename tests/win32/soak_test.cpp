// Soak: many clicks, page switches and hover-press-release cycles against
// one living main window, driven with real mouse messages. Passes only when
// the live GDI and USER handles the program owns end where they began and
// memory grew by less than 256 KiB. Prints the figures.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "app/handlers.h"
#include "loaded_window.h"
#include "platform/shell.h"

namespace qingwu::testing {
namespace {

int g_shell_calls = 0;
std::string g_last_url;

struct Memory {
  SIZE_T pagefile, working_set;
};

Memory MemoryNow() {
  PROCESS_MEMORY_COUNTERS counters{sizeof counters};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return {counters.PagefileUsage, counters.WorkingSetSize};
}

class Soak : public LoadedWindow {
 protected:
  void SetUp() override {
    // The shell is replaced by a counter: a thousand real launches of a URL
    // handler per button would measure Wine's process start, not us.
    platform::SetShellOpenForTesting([](void*, const char*, const char* url) {
      ++g_shell_calls;
      g_last_url = url;
    });
    LoadedWindow::SetUp();
  }
  void TearDown() override {
    LoadedWindow::TearDown();
    platform::SetShellOpenForTesting(nullptr);
  }

  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

  // A click as the mouse makes it: press and release over the button.
  static void Click(HWND button) {
    RECT r;
    ::GetClientRect(button, &r);
    const LPARAM centre = At(r.right / 2, r.bottom / 2);
    ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    ::SendMessageW(button, WM_LBUTTONUP, 0, centre);
  }

  void SwitchPage(int page) {
    const HWND tab = Unit(ids::kTab);
    RECT item;
    ::SendMessageW(tab, TCM_GETITEMRECT, page, reinterpret_cast<LPARAM>(&item));
    const LPARAM at = At((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(tab, WM_LBUTTONUP, 0, at);
  }

  void HoverPressRelease(HWND button) {
    RECT r;
    ::GetClientRect(button, &r);
    const LPARAM centre = At(r.right / 2, r.bottom / 2);
    ::SendMessageW(button, WM_MOUSEMOVE, 0, centre);
    ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    ::SendMessageW(button, WM_LBUTTONUP, 0, centre);
    ::SendMessageW(button, WM_MOUSELEAVE, 0, 0);
    ::UpdateWindow(button);
  }

  // One round: every offer of every page checked and priced.
  int PriceRound(int clicks_wanted) {
    int clicks = 0;
    static constexpr int kFirst[] = {1, 5, 8, 11, 14, 18};
    for (int page = 0; page < 5 && clicks < clicks_wanted; ++page) {
      SwitchPage(page);
      for (int number = kFirst[page]; number < kFirst[page + 1] && clicks < clicks_wanted; ++number) {
        Click(Radio(number));
        Click(Unit(ids::kPriceButton));
        ++clicks;
      }
    }
    PumpMessages();
    return clicks;
  }

  void Workload(int price_clicks, int page_switches, int hover_cycles) {
    for (int done = 0; done < price_clicks;) done += PriceRound(price_clicks - done);
    for (int i = 0; i < page_switches; ++i) {
      SwitchPage(i % 5);
      if (i % 50 == 0) PumpMessages();
    }
    for (int i = 0; i < hover_cycles; ++i) {
      HoverPressRelease(Unit(ids::kOrderButton));
      HoverPressRelease(Unit(ids::kChatButton));
      if (i % 50 == 0) PumpMessages();
    }
    PumpMessages();
  }
};

TEST_F(Soak, HandlesAndMemoryStayFlat) {
  // Warm up: the system's own caches (fonts, DCs) settle first.
  Workload(170, 50, 50);
  const platform::LiveHandles handles_before = platform::CountLiveHandles();
  const Memory memory_before = MemoryNow();
  const DWORD gdi_before = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD user_before = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
  g_shell_calls = 0;
  const DWORD start = ::GetTickCount();

  Workload(10000, 1000, 1000);

  const DWORD elapsed = ::GetTickCount() - start;
  const platform::LiveHandles handles_after = platform::CountLiveHandles();
  const Memory memory_after = MemoryNow();
  const long growth = static_cast<long>(memory_after.pagefile) - static_cast<long>(memory_before.pagefile);
  std::printf(
      "soak: 10000 price clicks, 1000 page switches, 1000 hover-press-release cycles per image button\n");
  std::printf("soak: %lu ms\n", static_cast<unsigned long>(elapsed));
  std::printf("soak: live GDI objects %ld -> %ld, live USER objects %ld -> %ld (owned by the program)\n",
              handles_before.gdi, handles_after.gdi, handles_before.user, handles_after.user);
  std::printf("soak: GetGuiResources GDI %lu -> %lu, USER %lu -> %lu (Wine answers 0)\n",
              static_cast<unsigned long>(gdi_before),
              static_cast<unsigned long>(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS)),
              static_cast<unsigned long>(user_before),
              static_cast<unsigned long>(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS)));
  std::printf("soak: PagefileUsage %lu -> %lu KiB (%+ld KiB), WorkingSetSize %lu -> %lu KiB\n",
              static_cast<unsigned long>(memory_before.pagefile / 1024),
              static_cast<unsigned long>(memory_after.pagefile / 1024), growth / 1024,
              static_cast<unsigned long>(memory_before.working_set / 1024),
              static_cast<unsigned long>(memory_after.working_set / 1024));

  EXPECT_EQ(handles_after.gdi, handles_before.gdi);
  EXPECT_EQ(handles_after.user, handles_before.user);
  EXPECT_LT(growth, 256 * 1024);
  EXPECT_EQ(g_shell_calls, 2000) << "every cycle clicked its button exactly once";
  // 10000 = 588 rounds of 17 offers, then the four of page 0.
  EXPECT_EQ(TextOf(Unit(ids::kPriceLabel)), L"价格：100元/月 微博金V");
}

}  // namespace
}  // namespace qingwu::testing

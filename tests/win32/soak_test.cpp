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
#include "platform/seams.h"
#include "soak_workload.h"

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
    platform::seams::ReplaceShellOpen([](HWND, const char*, const char* url) {
      ++g_shell_calls;
      g_last_url = url;
    });
    LoadedWindow::SetUp();
  }
  void TearDown() override {
    LoadedWindow::TearDown();
    platform::seams::ReplaceShellOpen(nullptr);
  }

  soak::Windows Windows() const {
    soak::Windows w{Unit(ids::kTab),
                    Unit(ids::kPriceButton),
                    Unit(ids::kMediaLinkButton),
                    Unit(ids::kChatLinkButton),
                    {}};
    for (int number = 1; number <= soak::kRadios; ++number) w.radios[number - 1] = Radio(number);
    return w;
  }
};

TEST_F(Soak, HandlesAndMemoryStayFlat) {
  // Warm up: the system's own caches (fonts, DCs) settle first.
  soak::Workload(Windows(), 170, 50, 50);
  const platform::seams::LiveHandles handles_before = platform::seams::CountLiveHandles();
  const Memory memory_before = MemoryNow();
  const DWORD gdi_before = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD user_before = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
  g_shell_calls = 0;
  const DWORD start = ::GetTickCount();

  soak::Workload(Windows(), 10000, 1000, 1000);

  const DWORD elapsed = ::GetTickCount() - start;
  const platform::seams::LiveHandles handles_after = platform::seams::CountLiveHandles();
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
  EXPECT_EQ(TextOf(Unit(ids::kPriceLabel)), L"价格：100元/月 微博金V");
}

}  // namespace
}  // namespace qingwu::testing

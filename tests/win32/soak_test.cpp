// Soak: many clicks, page switches and hover-press-release cycles against
// one living main window, driven with real mouse messages. Passes only when
// the live GDI and USER handles and the allocations the program owns end
// where they began, and neither the C runtime heap nor the process's memory
// (by less than 256 KiB) grew over the second half. Prints the figures.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/handlers.h"
#include "loaded_window.h"
#include "platform/seams.h"
#include "soak_workload.h"

// Every allocation of the program's own code goes through operator new;
// this process counts those alive. The C runtime heap also holds what
// Wine's libraries allocate, so it cannot tell the program's from Wine's.
namespace {
std::atomic<long> g_live_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (block == nullptr) throw std::bad_alloc();
  ++g_live_allocations;
  return block;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  --g_live_allocations;
  std::free(block);
}
void operator delete[](void* block) noexcept {
  operator delete(block);
}
void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  operator delete(block);
}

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
  const soak::HeapUse heap_before = soak::CrtHeapInUse();
  const long allocations_before = g_live_allocations;
  const DWORD start = ::GetTickCount();

  // In two halves: the process may grow while the system's heaps settle,
  // so the growth counts over the second half.
  soak::Workload(Windows(), 5000, 500, 500);
  const Memory memory_half = MemoryNow();
  const soak::HeapUse heap_half = soak::CrtHeapInUse();
  soak::Workload(Windows(), 5000, 500, 500);

  const DWORD elapsed = ::GetTickCount() - start;
  const platform::seams::LiveHandles handles_after = platform::seams::CountLiveHandles();
  const Memory memory_after = MemoryNow();
  const soak::HeapUse heap_after = soak::CrtHeapInUse();
  const long allocations_after = g_live_allocations;
  const long growth = static_cast<long>(memory_after.pagefile) - static_cast<long>(memory_half.pagefile);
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
  std::printf("soak: the program's live allocations %ld -> %ld\n", allocations_before, allocations_after);
  std::printf("soak: the C runtime heap %ld -> %ld -> %ld blocks, %lld -> %lld -> %lld bytes\n",
              heap_before.blocks, heap_half.blocks, heap_after.blocks, heap_before.bytes, heap_half.bytes,
              heap_after.bytes);
  std::printf(
      "soak: PagefileUsage %lu -> %lu -> %lu KiB (%+ld KiB over the second half), WorkingSetSize %lu -> %lu "
      "KiB\n",
      static_cast<unsigned long>(memory_before.pagefile / 1024),
      static_cast<unsigned long>(memory_half.pagefile / 1024),
      static_cast<unsigned long>(memory_after.pagefile / 1024), growth / 1024,
      static_cast<unsigned long>(memory_before.working_set / 1024),
      static_cast<unsigned long>(memory_after.working_set / 1024));

  EXPECT_EQ(handles_after.gdi, handles_before.gdi);
  EXPECT_EQ(handles_after.user, handles_before.user);
  EXPECT_EQ(allocations_after, allocations_before) << "the program's own allocations";
  EXPECT_EQ(heap_after.blocks, heap_half.blocks) << "the C runtime heap over the second half";
  EXPECT_EQ(heap_after.bytes, heap_half.bytes);
  EXPECT_LT(growth, 256 * 1024);
  EXPECT_EQ(g_shell_calls, 2000) << "every cycle clicked its button exactly once";
  EXPECT_EQ(TextOf(Unit(ids::kPriceLabel)), L"价格：200元一万微博顶级粉") << "each half ends on 单选框2";
}

}  // namespace
}  // namespace qingwu::testing

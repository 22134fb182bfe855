// The soak's clicks against qingwu.exe itself: its memory must not grow.
// An agent hooked into the program drives the clicks on the program's own
// thread, as the in-process soak does; the test reads the memory from
// outside, and the links go through the real shell to the URL logger.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <stdexcept>

#include "tests/e2e/fixtures.h"
#include "tests/e2e/soak_agent.h"

namespace qingwu::e2e {
namespace {

SIZE_T PagefileUsage(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{sizeof counters};
  ::GetProcessMemoryInfo(process, &counters, sizeof counters);
  return counters.PagefileUsage;
}

// The agent's hook on the program's GUI thread, for the agent's lifetime.
class SoakAgent {
 public:
  explicit SoakAgent(const App& app) : app_(app) {
    module_ = ::LoadLibraryW(L"soak_agent.dll");
    if (!module_) throw std::runtime_error("soak_agent.dll does not load");
    auto* hook =
        reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(::GetProcAddress(module_, kSoakAgentHook)));
    const DWORD thread = ::GetWindowThreadProcessId(app.main(), &process_id_);
    hook_ = hook ? ::SetWindowsHookExW(WH_GETMESSAGE, hook, module_, thread) : nullptr;
    if (!hook_) throw std::runtime_error("the agent's hook cannot be set on qingwu.exe");
  }
  ~SoakAgent() {
    ::UnhookWindowsHookEx(hook_);
    ::FreeLibrary(module_);
  }
  SoakAgent(const SoakAgent&) = delete;
  SoakAgent& operator=(const SoakAgent&) = delete;

  // Runs the work inside the program and waits for it; the agent's time.
  DWORD Run(int price_clicks, int page_switches, int hover_cycles, DWORD timeout_ms) {
    const HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                sizeof(SoakOrder), SoakOrderName(process_id_).c_str());
    const HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, SoakDoneName(process_id_).c_str());
    auto* order = static_cast<SoakOrder*>(::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(SoakOrder)));
    if (!order || !done) throw std::runtime_error("no shared order for the agent");
    *order = {Windows(), price_clicks, page_switches, hover_cycles, 0};
    ::PostMessageW(app_.main(), SoakStartMessage(), 0, 0);
    const bool finished = ::WaitForSingleObject(done, timeout_ms) == WAIT_OBJECT_0;
    const DWORD elapsed = order->elapsed_ms;
    ::UnmapViewOfFile(order);
    ::CloseHandle(done);
    ::CloseHandle(mapping);
    if (!finished) throw std::runtime_error("the agent did not finish in time");
    return elapsed;
  }

 private:
  soak::Windows Windows() const {
    soak::Windows w{app_.tab(), app_.price_button(), app_.media_link_button(), app_.chat_button(), {}};
    for (int number = 1; number <= soak::kRadios; ++number) w.radios[number - 1] = app_.radio(number);
    return w;
  }

  const App& app_;
  HMODULE module_ = nullptr;
  HHOOK hook_ = nullptr;
  DWORD process_id_ = 0;
};

class Soak : public OwnApp {};

TEST_F(Soak, ProgramMemoryStaysFlatOverTheSoakClicks) {
  UrlLog log(CurrentTestName());
  app_.Start(log.path());
  SoakAgent agent(app_);
  agent.Run(170, 5, 0, 60000);  // warm-up: the agent loads, the system's caches settle
  const SIZE_T before = PagefileUsage(app_.process());

  // Every link click starts the registered URL handler, a process of its
  // own; a hundred of them show the path, thousands would only time Wine.
  constexpr int kLinkCycles = 50;
  const DWORD elapsed = agent.Run(10000, 1000, kLinkCycles, 15 * 60 * 1000);
  app_.Settle();
  const SIZE_T after = PagefileUsage(app_.process());
  const long growth = static_cast<long>(after) - static_cast<long>(before);
  std::printf(
      "e2e soak: qingwu.exe PagefileUsage %lu -> %lu KiB (%+ld KiB) over 10000 price clicks, "
      "1000 page switches, %d link cycles per button, %lu ms in the program\n",
      static_cast<unsigned long>(before / 1024), static_cast<unsigned long>(after / 1024), growth / 1024,
      kLinkCycles, static_cast<unsigned long>(elapsed));

  EXPECT_LT(growth, 256 * 1024);
  EXPECT_EQ(app_.Text(app_.label()), kPriceTexts[3]) << "10000 clicks end on 单选框4";
  EXPECT_EQ(log.WaitForLines(2 * kLinkCycles, 60000).size(), 2u * kLinkCycles);
  EXPECT_EQ(app_.Close(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace qingwu::e2e

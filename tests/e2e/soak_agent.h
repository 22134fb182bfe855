// What the end-to-end soak and its agent inside qingwu.exe share: the agent
// DLL is loaded into the program by a message hook and, on the start
// message, runs the soak's clicks on the program's own GUI thread, so ten
// thousand clicks cost no cross-process round trip each.
#pragma once

#include <windows.h>

#include <string>

#include "tests/win32/soak_workload.h"

namespace qingwu::e2e {

// The order, written by the test into a named mapping; the agent writes
// the time and the C runtime heap before and after back before it signals
// the done event.
struct SoakOrder {
  soak::Windows windows;
  int price_clicks;
  int page_switches;
  int hover_cycles;
  DWORD elapsed_ms;
  soak::HeapUse heap_before, heap_after;
};

// Posted to the main window: the agent takes it out of the queue and runs
// the order.
inline UINT SoakStartMessage() {
  return ::RegisterWindowMessageW(L"QingwuE2eSoakStart");
}

// Both names carry the program's process id, so two runs never meet.
inline std::wstring SoakOrderName(DWORD process_id) {
  return L"Local\\qingwu-e2e-soak-order-" + std::to_wstring(process_id);
}
inline std::wstring SoakDoneName(DWORD process_id) {
  return L"Local\\qingwu-e2e-soak-done-" + std::to_wstring(process_id);
}

// The agent's WH_GETMESSAGE hook, exported by soak_agent.dll.
inline constexpr char kSoakAgentHook[] = "SoakAgentHook";

}  // namespace qingwu::e2e

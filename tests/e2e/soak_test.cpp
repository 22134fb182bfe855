// The soak's clicks against qingwu.exe itself: its memory must not grow.
// Clicks and page switches are sent as messages (synchronous where the
// system allows), so ten thousand of them take seconds, not an hour.
#include <windows.h>
#include <psapi.h>

#include <cstdio>

#include "tests/e2e/fixtures.h"

namespace qingwu::e2e {
namespace {

SIZE_T PagefileUsage(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{sizeof counters};
  ::GetProcessMemoryInfo(process, &counters, sizeof counters);
  return counters.PagefileUsage;
}

class Soak : public OwnApp {
 protected:
  // A mouse click on a page header, as the tab control receives it.
  void SwitchPage(int page) {
    RECT header = app_.TabHeaderRect(page);
    POINT at = CentreOf(header);
    ::ScreenToClient(app_.tab(), &at);
    ::SendMessageW(app_.tab(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::SendMessageW(app_.tab(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }

  void PriceClicks(int count) {
    for (int done = 0; done < count;) {
      for (int number = 1; number <= kRadioCount && done < count; ++number, ++done) {
        if (number == 1 || PageOfRadio(number) != PageOfRadio(number - 1)) SwitchPage(PageOfRadio(number));
        ::SendMessageW(app_.radio(number), BM_CLICK, 0, 0);
        ::SendMessageW(app_.price_button(), BM_CLICK, 0, 0);
      }
    }
  }

  void HoverPressRelease(HWND button) {
    RECT r;
    ::GetClientRect(button, &r);
    const LPARAM centre = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::SendMessageW(button, WM_MOUSEMOVE, 0, centre);
    ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    ::SendMessageW(button, WM_LBUTTONUP, 0, centre);
    ::SendMessageW(button, WM_MOUSELEAVE, 0, 0);
  }
};

TEST_F(Soak, ProgramMemoryStaysFlatOverTheSoakClicks) {
  UrlLog log(CurrentTestName());
  app_.Start(log.path());
  PriceClicks(170);  // warm-up: the system's caches settle first
  for (int page = 0; page < kPageCount; ++page) SwitchPage(page);
  const SIZE_T before = PagefileUsage(app_.process());

  PriceClicks(10000);
  for (int i = 0; i < 1000; ++i) SwitchPage(i % kPageCount);
  // Every click here starts the registered URL handler, a process of its
  // own; a hundred of them show the path, thousands would only time Wine.
  constexpr int kLinkCycles = 50;
  for (int i = 0; i < kLinkCycles; ++i) {
    HoverPressRelease(app_.order_button());
    HoverPressRelease(app_.chat_button());
  }
  app_.Settle();
  const SIZE_T after = PagefileUsage(app_.process());
  const long growth = static_cast<long>(after) - static_cast<long>(before);
  std::printf(
      "e2e soak: qingwu.exe PagefileUsage %lu -> %lu KiB (%+ld KiB) over 10000 price clicks, "
      "1000 page switches, %d link cycles per button\n",
      static_cast<unsigned long>(before / 1024), static_cast<unsigned long>(after / 1024), growth / 1024,
      kLinkCycles);

  EXPECT_LT(growth, 256 * 1024);
  EXPECT_EQ(app_.Text(app_.label()), kPriceTexts[3]) << "10000 clicks end on 单选框4";
  EXPECT_EQ(log.WaitForLines(2 * kLinkCycles, 60000).size(), 2u * kLinkCycles);
  EXPECT_EQ(app_.Close(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace qingwu::e2e

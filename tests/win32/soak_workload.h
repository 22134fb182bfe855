// The soak's work against one main window, as the mouse makes it: presses
// and releases sent to the units from the window's own GUI thread. Shared by
// the in-process soak and the agent that the end-to-end soak puts into
// qingwu.exe, so that both soaks do exactly the same clicks.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <malloc.h>

namespace qingwu::soak {

inline constexpr int kPages = 5;
inline constexpr int kRadios = 17;
// The first radio box of each page, by number; one past the last at the end.
inline constexpr int kFirstRadioOfPage[kPages + 1] = {1, 5, 8, 11, 14, 18};

struct Windows {
  HWND tab;
  HWND price_button;
  HWND media_link_button;
  HWND chat_button;
  HWND radios[kRadios];  // index 0 is 单选框1
};

inline LPARAM CentreOf(HWND hwnd) {
  RECT r;
  ::GetClientRect(hwnd, &r);
  return MAKELPARAM(r.right / 2, r.bottom / 2);
}

inline void Click(HWND button) {
  const LPARAM centre = CentreOf(button);
  ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  ::SendMessageW(button, WM_LBUTTONUP, 0, centre);
}

// A click on the page's header, as the tab control receives it.
inline void SwitchPage(HWND tab, int page) {
  RECT item;
  ::SendMessageW(tab, TCM_GETITEMRECT, page, reinterpret_cast<LPARAM>(&item));
  const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  ::SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(tab, WM_LBUTTONUP, 0, at);
}

inline void HoverPressRelease(HWND button) {
  const LPARAM centre = CentreOf(button);
  ::SendMessageW(button, WM_MOUSEMOVE, 0, centre);
  ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  ::SendMessageW(button, WM_LBUTTONUP, 0, centre);
  ::SendMessageW(button, WM_MOUSELEAVE, 0, 0);
  ::UpdateWindow(button);
}

// Lets the thread handle what the clicks left in its queue (paints), as the
// message loop would between clicks.
inline void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Price clicks in rounds over every offer of every page, in page order: each
// page comes up by its header, then each of its boxes is clicked and priced.
// 10000 clicks are 588 rounds and the four offers of the first page.
inline void PriceClicks(const Windows& w, int count) {
  for (int done = 0; done < count;) {
    for (int page = 0; page < kPages && done < count; ++page) {
      SwitchPage(w.tab, page);
      for (int number = kFirstRadioOfPage[page]; number < kFirstRadioOfPage[page + 1] && done < count;
           ++number, ++done) {
        Click(w.radios[number - 1]);
        Click(w.price_button);
      }
    }
    Pump();
  }
}

// The blocks the C runtime's heap holds: every allocation of the program's
// own code (new, malloc, strings), and under Wine some of its libraries'
// too.
struct HeapUse {
  long blocks = 0;
  long long bytes = 0;
};
inline HeapUse CrtHeapInUse() {
  HeapUse use;
  _HEAPINFO entry{};
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag != _USEDENTRY) continue;
    ++use.blocks;
    use.bytes += static_cast<long long>(entry._size);
  }
  return use;
}

inline void Workload(const Windows& w, int price_clicks, int page_switches, int hover_cycles) {
  PriceClicks(w, price_clicks);
  for (int i = 0; i < page_switches; ++i) {
    SwitchPage(w.tab, i % kPages);
    if (i % 50 == 0) Pump();
  }
  for (int i = 0; i < hover_cycles; ++i) {
    HoverPressRelease(w.media_link_button);
    HoverPressRelease(w.chat_button);
    if (i % 50 == 0) Pump();
  }
  Pump();
}

}  // namespace qingwu::soak

// What a screen reader in another process learns from the program: the
// names of the units, and one announcement of each new price.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/fixtures.h"

namespace qingwu::e2e {
namespace {

// Our own copy: the SDK's comes from an import library of oleacc's.
constexpr IID kAccessibleInterface = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The name the system's accessible object gives for a window's client
// area, as a screen reader asks for it; "(none)" when it gives none.
std::wstring AccessibleName(IAccessible* accessible, const VARIANT& child) {
  BSTR name = nullptr;
  if (accessible->get_accName(child, &name) != S_OK || name == nullptr) return L"(none)";
  std::wstring text(name, ::SysStringLen(name));
  ::SysFreeString(name);
  return text;
}

std::wstring ClientName(HWND hwnd) {
  IAccessible* accessible = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), kAccessibleInterface,
                                          reinterpret_cast<void**>(&accessible)))) {
    return L"(no object)";
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  std::wstring name = AccessibleName(accessible, self);
  accessible->Release();
  return name;
}

// COM for this thread, as a screen reader has it.
class Accessibility : public OwnApp {
 protected:
  static void SetUpTestSuite() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { ::CoUninitialize(); }
};

TEST_F(Accessibility, EveryUnitThatDrawsAPictureIsNamedByWhatItShows) {
  app_.Start();
  struct Case {
    const char* what;
    HWND hwnd;
    const wchar_t* name;
  };
  const Case cases[] = {
      {"超级按钮1", app_.chat_button(), kChatButtonText},
      {"超级按钮2", app_.media_link_button(), kMediaLinkButtonText},
      {"图片框1", app_.pic_box(), kPictureBoxText},
      {"透明标签_价格", app_.label(), kResetText},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(ClientName(c.hwnd)), U8(c.name)) << c.what;
  }
}

// Every live region change and name change the program raises for the
// label, heard out of context as a screen reader hears it.
struct Heard {
  DWORD event;
  std::wstring name;  // the label's accessible name when the event came
};
std::vector<Heard> g_heard;
HWND g_label = nullptr;

void CALLBACK Listen(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  if (hwnd != g_label) return;
  IAccessible* accessible = nullptr;
  VARIANT which{};
  std::wstring name = L"(no object)";
  if (SUCCEEDED(::AccessibleObjectFromEvent(hwnd, static_cast<DWORD>(object), static_cast<DWORD>(child),
                                            &accessible, &which))) {
    name = AccessibleName(accessible, which);
    accessible->Release();
  }
  g_heard.push_back({event, name});
}

// Lets the hook's calls arrive, which they do while this thread takes
// messages.
void Listen(DWORD ms) {
  const ULONGLONG end = ::GetTickCount64() + ms;
  while (::GetTickCount64() < end) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::Sleep(10);
  }
}

int Count(DWORD event) {
  int count = 0;
  for (const Heard& h : g_heard) count += h.event == event;
  return count;
}

TEST_F(Accessibility, EachClickThatChangesThePriceIsAnnouncedOnceWithTheNewText) {
  app_.Start();
  g_label = app_.label();
  DWORD pid = 0;
  ::GetWindowThreadProcessId(app_.main(), &pid);
  const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED,
                                               nullptr, &Listen, pid, 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  struct Case {
    int radio;  // the offer checked before the click
    bool changes;
  };
  // 单选框2 is checked at the start; the label reads "价格：" until a click.
  const Case cases[] = {{2, true}, {2, false}, {1, true}, {1, false}, {17, true}, {14, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("单选框" + std::to_string(c.radio) + (c.changes ? ", a new price" : ", the same price"));
    app_.CheckRadio(c.radio);
    Listen(300);  // nothing heard from checking a box counts
    g_heard.clear();
    const std::wstring price = kPriceTexts[c.radio - 1];
    EXPECT_EQ(U8(app_.ClickPriceButton(price)), U8(price));
    Listen(700);
    EXPECT_EQ(Count(EVENT_OBJECT_LIVEREGIONCHANGED), c.changes ? 1 : 0);
    for (const Heard& h : g_heard) {
      if (h.event == EVENT_OBJECT_LIVEREGIONCHANGED) {
        EXPECT_EQ(U8(h.name), U8(price)) << "the name told";
      }
    }
    if (c.changes) {
      EXPECT_GE(Count(EVENT_OBJECT_NAMECHANGE), 1) << "the name change, from the system or the label";
    }
  }
  ::UnhookWinEvent(hook);
  g_label = nullptr;
}

}  // namespace
}  // namespace qingwu::e2e

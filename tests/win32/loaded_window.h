// Loads the real main window in this process for a test and destroys it
// afterwards, pumping messages as the message loop would.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include <gtest/gtest.h>

#include "forms/main_window_ids.h"
#include "platform/form_window.h"
#include "platform/framework.h"

namespace qingwu::testing {

inline void PumpMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

class LoadedWindow : public ::testing::Test {
 protected:
  void SetUp() override { Load(ids::kMainWindow); }
  void TearDown() override { Close(); }

  void Load(WindowId id) {
    baseline_ = platform::seams::CountLiveHandles();
    platform::LoadWindow(id);
    form_ = platform::FindLoadedWindow(id);
    ASSERT_NE(form_, nullptr);
    ::UpdateWindow(form_->hwnd());
    PumpMessages();
  }
  void Close() {
    if (form_ && platform::FindLoadedWindow(form_->window_id()) == form_) ::DestroyWindow(form_->hwnd());
    form_ = nullptr;
    PumpMessages();
  }

  HWND Main() const { return form_->hwnd(); }
  HWND Unit(UnitId id) const { return form_->FindUnit(id)->hwnd(); }
  HWND Radio(int number) const { return Unit(ids::RadioBox(number)); }
  // The tab page 单选框<number> is on, as the window definition says.
  int PageOf(int number) const {
    return PageOfChild(form_->FindUnit(ids::kTab)->entry().children, ids::RadioBox(number));
  }

  static std::wstring TextOf(HWND hwnd) {
    wchar_t text[512] = {};
    ::GetWindowTextW(hwnd, text, 512);
    return text;
  }
  // The caption of a tab control's page header.
  static std::wstring TabHeaderText(HWND tab, int page) {
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    ::SendMessageW(tab, TCM_GETITEMW, page, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  static LONG Style(HWND hwnd) { return ::GetWindowLongW(hwnd, GWL_STYLE); }
  static LONG ExStyle(HWND hwnd) { return ::GetWindowLongW(hwnd, GWL_EXSTYLE); }
  static std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    return name;
  }
  // Rectangle relative to the parent's client area.
  static RECT RectInParent(HWND hwnd) {
    RECT rect;
    ::GetWindowRect(hwnd, &rect);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  platform::FormWindow* form_ = nullptr;
  platform::seams::LiveHandles baseline_;  // before the window was loaded
};

}  // namespace qingwu::testing

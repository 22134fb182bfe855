// Loading the main window: units, geometry, parents, visibility, stacking.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "forms/main_window.h"
#include "loaded_window.h"

namespace qingwu::testing {
namespace {

using LoadTest = LoadedWindow;

TEST_F(LoadTest, EveryUnitExistsAtItsStoredRectangleInItsParent) {
  const auto units = MainWindowDefinition().units;
  int count = 0;
  for (const UnitEntry& entry : units.subspan(1)) {
    SCOPED_TRACE(entry.name);
    const HWND hwnd = Unit(entry.id);
    ASSERT_TRUE(::IsWindow(hwnd));
    ++count;
    const HWND parent = entry.parent == kNoParent ? Main() : Unit(entry.parent);
    EXPECT_EQ(::GetParent(hwnd), parent);
    const RECT r = RectInParent(hwnd);
    EXPECT_EQ(r.left, entry.rect.left);
    EXPECT_EQ(r.top, entry.rect.top);
    EXPECT_EQ(r.right - r.left, entry.rect.width);
    EXPECT_EQ(r.bottom - r.top, entry.rect.height);
    // The same rectangle through the window model.
    EXPECT_EQ(platform::FindLoadedWindow(ids::kMainWindow)->FindUnit(entry.id)->Read(kLeft).AsInteger(),
              entry.rect.left);
    EXPECT_EQ(form_->FindUnit(entry.id)->Read(kHeight).AsInteger(), entry.rect.height);
  }
  EXPECT_EQ(count, 23);
}

TEST_F(LoadTest, OnlyTheFirstPagesRadioBoxesAreVisible) {
  for (int number = 1; number <= 17; ++number) {
    EXPECT_EQ(::IsWindowVisible(Radio(number)) != FALSE, number <= 4) << "单选框" << number;
    EXPECT_EQ(form_->FindUnit(ids::RadioBox(number))->Read(kVisible).AsBoolean(), number <= 4) << number;
  }
  for (UnitId id : {ids::kPriceLabel, ids::kPriceButton, ids::kOrderButton, ids::kChatButton, ids::kQrPicture,
                    ids::kTab}) {
    EXPECT_TRUE(::IsWindowVisible(Unit(id)));
  }
  EXPECT_TRUE(::IsWindowVisible(Main()));
}

std::vector<HWND> ChildrenTopFirst(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

TEST_F(LoadTest, ListOrderIsStackingOrder) {
  const std::vector<HWND> in_window = {Unit(ids::kPriceLabel),  Unit(ids::kPriceButton),
                                       Unit(ids::kOrderButton), Unit(ids::kChatButton),
                                       Unit(ids::kQrPicture),   Unit(ids::kTab)};
  EXPECT_EQ(ChildrenTopFirst(Main()), in_window);

  std::vector<HWND> in_tab;
  for (int number = 17; number >= 1; --number) in_tab.push_back(Radio(number));
  auto tab_children = ChildrenTopFirst(Unit(ids::kTab));
  // The tab control may own helper windows (its scroll arrows); only units count.
  std::erase_if(tab_children,
                [&](HWND h) { return std::find(in_tab.begin(), in_tab.end(), h) == in_tab.end(); });
  EXPECT_EQ(tab_children, in_tab);
}

// Watches every window the thread creates while the main window loads: the
// order, and how many tools the tooltip controls made so far hold at that
// moment.
class LoadOrderTest : public LoadedWindow {
 protected:
  struct Created {
    HWND hwnd;
    LRESULT tools;  // in every tooltip control created before it
  };

  void SetUp() override {
    watching_ = this;
    hook_ = ::SetWindowsHookExW(WH_CBT, &LoadOrderTest::Hook, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook_, nullptr);
    Load(ids::kMainWindow);
    ::UnhookWindowsHookEx(hook_);
    watching_ = nullptr;
  }

  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND && watching_) {
      LRESULT tools = 0;
      for (HWND tooltip : watching_->tooltips_) {
        if (::IsWindow(tooltip)) tools += ::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
      }
      const HWND hwnd = reinterpret_cast<HWND>(wparam);
      watching_->created_.push_back({hwnd, tools});
      const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lparam)->lpcs;
      if (!IS_INTRESOURCE(create->lpszClass) && _wcsicmp(create->lpszClass, TOOLTIPS_CLASSW) == 0) {
        watching_->tooltips_.push_back(hwnd);
      }
    }
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
  }

  static inline LoadOrderTest* watching_ = nullptr;
  HHOOK hook_ = nullptr;
  std::vector<Created> created_;
  std::vector<HWND> tooltips_;
};

TEST_F(LoadOrderTest, UnitsAreCreatedLastEntryFirstWithTheirTooltipsAttachedAsTheyCome) {
  const auto units = MainWindowDefinition().units;
  std::vector<HWND> expected;
  for (std::size_t i = units.size(); i-- > 1;) expected.push_back(Unit(units[i].id));

  std::vector<HWND> unit_order;
  std::vector<LRESULT> tools_at;  // tools attached before each unit was created
  for (const Created& c : created_) {
    if (std::find(expected.begin(), expected.end(), c.hwnd) == expected.end()) continue;
    unit_order.push_back(c.hwnd);
    tools_at.push_back(c.tools);
  }
  ASSERT_EQ(unit_order, expected);
  ASSERT_FALSE(tooltips_.empty());

  // Each image button with a tooltip has its tool by the time the next unit
  // is created.
  LRESULT attached = 0;
  for (std::size_t k = 0; k + 1 < expected.size(); ++k) {
    const UnitEntry& entry = units[units.size() - 1 - k];
    if (entry.kind() == UnitKind::kSuperBtn) ++attached;
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(tools_at[k + 1], attached);
  }
  EXPECT_EQ(attached, 2);
}

TEST_F(LoadTest, LoadingLeavesTheFocusWhereItWasAndChecksNothingNew) {
  // Applying page 0 moved the focus to 单选框4; loading gives it back.
  EXPECT_NE(::GetFocus(), Radio(4));
  for (int number = 1; number <= 17; ++number) {
    EXPECT_EQ(::SendMessageW(Radio(number), BM_GETCHECK, 0, 0) == BST_CHECKED, number == 2) << number;
  }
}

TEST(Initialise, MovesToTheProgramsFolder) {
  wchar_t program[MAX_PATH], current[MAX_PATH];
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  *wcsrchr(program, L'\\') = L'\0';
  ::GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_STREQ(current, program);
}

TEST_F(LoadTest, ClosingDestroysEveryUnit) {
  std::vector<HWND> all = {Main()};
  for (const UnitEntry& entry : MainWindowDefinition().units.subspan(1)) all.push_back(Unit(entry.id));
  const auto before = platform::CountLiveHandles();
  ::SendMessageW(Main(), WM_CLOSE, 0, 0);
  PumpMessages();
  for (HWND hwnd : all) EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(platform::FindLoadedWindow(ids::kMainWindow), nullptr);
  const auto after = platform::CountLiveHandles();
  EXPECT_LT(after.user, before.user);
  EXPECT_EQ(after.user, baseline_.user) << "windows, tooltips and icons all freed";
  EXPECT_EQ(after.gdi, baseline_.gdi) << "fonts, brushes and bitmaps all freed";
  form_ = nullptr;
}

}  // namespace
}  // namespace qingwu::testing

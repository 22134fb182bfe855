#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "app/handlers.h"
#include "forms/main_window.h"
#include "forms/main_window_ids.h"
#include "model/event_dispatch.h"
#include "model/property_value.h"

namespace qingwu {
namespace {

const WindowDefinition& Main() {
  return MainWindowDefinition();
}

TEST(MainWindowDefinition, HasTheWindowAndItsUnitsWithUniqueIds) {
  const auto units = Main().units;
  ASSERT_EQ(units.size(), 24u);
  EXPECT_EQ(Main().id, 0x52010001u);
  EXPECT_EQ(units[0].kind(), UnitKind::kWindow);
  EXPECT_EQ(units[0].id, 0x06010000u);
  std::set<UnitId> seen;
  for (const UnitEntry& unit : units) {
    EXPECT_TRUE(seen.insert(unit.id).second) << std::hex << unit.id;
    if (&unit != &units[0]) {
      EXPECT_EQ(unit.id >> 16, 0x1601u);
    }
    EXPECT_TRUE(unit.visible);
    EXPECT_FALSE(unit.disabled);
    EXPECT_EQ(unit.focus_order, 0);
    EXPECT_STREQ(unit.tag, "");
    EXPECT_EQ(unit.mouse_pointer, 0u);
  }
  EXPECT_TRUE(IsWellFormed(Main()));
}

TEST(MainWindowDefinition, TabChildListAssignsEveryRadioBoxToOnePage) {
  const UnitEntry& tab = Main().units.back();
  ASSERT_EQ(tab.id, ids::kTab);
  ASSERT_EQ(tab.children.size(), 21u);
  EXPECT_EQ(std::count(tab.children.begin(), tab.children.end(), kPageSeparator), 4);

  // Stored order within each page: highest number first.
  const std::vector<std::vector<int>> pages = {
      {4, 3, 2, 1}, {7, 6, 5}, {10, 9, 8}, {13, 12, 11}, {17, 16, 15, 14}};
  std::vector<UnitId> expected;
  for (const auto& page : pages) {
    if (!expected.empty()) expected.push_back(kPageSeparator);
    for (int number : page) expected.push_back(ids::RadioBox(number));
  }
  EXPECT_TRUE(std::equal(tab.children.begin(), tab.children.end(), expected.begin(), expected.end()));

  for (const UnitEntry& unit : Main().units) {
    const bool is_radio = unit.kind() == UnitKind::kRadioBox;
    EXPECT_EQ(unit.parent, is_radio ? ids::kTab : kNoParent);
    if (is_radio) {
      EXPECT_GE(PageOfChild(tab.children, unit.id), 0);
    }
  }
}

TEST(MainWindowDefinition, ExactlyThreeClickBindings) {
  std::vector<std::pair<UnitId, HandlerRef>> bindings;
  for (const UnitEntry& unit : Main().units) {
    for (const Binding& binding : unit.bindings) {
      EXPECT_EQ(binding.event, kClickEvent);
      bindings.emplace_back(unit.id, binding.handler);
    }
  }
  EXPECT_EQ(bindings,
            (std::vector<std::pair<UnitId, HandlerRef>>{{ids::kPriceButton, HandlerRef::kPrice},
                                                        {ids::kMediaLinkButton, HandlerRef::kMediaLink},
                                                        {ids::kChatLinkButton, HandlerRef::kChatLink}}));
}

TEST(MainWindowDefinition, TitleIsGbkAndNamesTheVendor) {
  const auto* window = std::get<const WindowSettings*>(Main().units[0].settings);
  // "青梧速览" in code page 936.
  EXPECT_EQ(std::string(window->title).substr(0, 8), "\xC7\xE0\xCE\xE0\xCB\xD9\xC0\xC0");
}

// The indices through which the handlers reach the units are the program's
// interface: a reordered settings struct must not move them.
TEST(KindProperties, KeepTheirIndices) {
  EXPECT_EQ(TabProperty::kCurrentPage, 12);
  EXPECT_EQ(RadioBoxProperty::kChecked, 18);
  EXPECT_EQ(TransLabelProperty::kCaption, 8);
  EXPECT_EQ(TransLabelProperty::kWordWrap, 13);
  // The last setting of each kind.
  EXPECT_EQ(WindowProperty::kWindowClassName, 31);
  EXPECT_EQ(TabProperty::kBackgroundColour, 15);
  EXPECT_EQ(ButtonProperty::kFont, 13);
  EXPECT_EQ(PicBoxProperty::kDataColumn, 14);
  EXPECT_EQ(TransLabelProperty::kVerticalAlignment, 14);
  EXPECT_EQ(SuperBtnProperty::kDefaultStyle, 34);
}

TEST(PropertyValue, CellLayout) {
  EXPECT_EQ(PropertyValue::Integer(-1).cell(), 0xFFFFFFFFu);
  EXPECT_EQ(PropertyValue::Integer(-1).AsInteger(), -1);
  EXPECT_EQ(PropertyValue::Boolean(true).cell(), 1u);
  EXPECT_STREQ(PropertyValue::Text(nullptr).AsText(), "");
  EXPECT_STREQ(PropertyValue().AsText(), "");
  static const char kText[] = "abc";
  EXPECT_EQ(PropertyValue::Text(kText).AsText(), kText);
}

// A tiny definition for dispatch and well-formedness cases: one unit of
// each kind, every setting at its default.
struct MiniForm {
  WindowSettings window;
  ButtonSettings button;
  TabSettings tab;
  RadioBoxSettings radio;
  PicBoxSettings picture;
  TransLabelSettings label;
  SuperBtnSettings super_button;
  Binding click[1] = {{kClickEvent, HandlerRef::kPrice}};
  Binding dangling[1] = {{kClickEvent, HandlerRef::kChatLink}};
  UnitId children[1] = {3};
  UnitEntry units[7] = {
      {.settings = &window, .id = 1, .name = "", .rect = {}},
      {.settings = &button, .id = 2, .name = "b", .rect = {}, .bindings = click},
      {.settings = &radio, .id = 3, .name = "r", .rect = {}, .parent = 4, .bindings = dangling},
      {.settings = &tab, .id = 4, .name = "t", .rect = {}, .children = children},
      {.settings = &picture, .id = 5, .name = "p", .rect = {}},
      {.settings = &label, .id = 6, .name = "l", .rect = {}},
      {.settings = &super_button, .id = 7, .name = "s", .rect = {}},
  };
  WindowDefinition Definition() { return {7, units}; }
};

int g_calls = 0;
void CountingHandler() {
  ++g_calls;
}

TEST(EventDispatcher, CallsOnlyBoundResolvedHandlersWhileNotSuspended) {
  MiniForm form;
  HandlerTable table;
  table.handlers[static_cast<int>(HandlerRef::kPrice)] = &CountingHandler;  // kChatLink stays empty
  EventDispatcher dispatcher(form.Definition(), table);
  g_calls = 0;

  EXPECT_TRUE(dispatcher.Raise(2, kClickEvent));
  EXPECT_FALSE(dispatcher.Raise(2, 1));            // unbound event
  EXPECT_FALSE(dispatcher.Raise(3, kClickEvent));  // reference without a handler
  EXPECT_FALSE(dispatcher.Raise(9, kClickEvent));  // unknown unit
  EXPECT_EQ(g_calls, 1);

  dispatcher.Suspend();
  dispatcher.Suspend();
  dispatcher.Resume();
  EXPECT_FALSE(dispatcher.Raise(2, kClickEvent));  // still suspended once
  dispatcher.Resume();
  EXPECT_TRUE(dispatcher.Raise(2, kClickEvent));
  EXPECT_EQ(g_calls, 2);
}

constexpr std::uint8_t kOneByte[] = {0};
constexpr ByteData kSomeBytes{kOneByte, sizeof kOneByte};

TEST(WindowDefinitionCheck, RejectsBrokenDefinitions) {
  struct Case {
    const char* name;
    void (*breakIt)(MiniForm&);
  };
  const Case cases[] = {
      {"duplicate id", [](MiniForm& f) { f.units[1].id = 3; }},
      {"window not first", [](MiniForm& f) { std::swap(f.units[0], f.units[1]); }},
      {"missing parent", [](MiniForm& f) { f.units[2].parent = 99; }},
      {"child not in list", [](MiniForm& f) { f.children[0] = 2; }},
      {"handler out of range", [](MiniForm& f) { f.click[0].handler = static_cast<HandlerRef>(17); }},
      {"null settings",
       [](MiniForm& f) { f.units[1].settings = static_cast<const ButtonSettings*>(nullptr); }},
      // Settings the program keeps but does not carry out: only the default.
      {"window background picture", [](MiniForm& f) { f.window.background_picture = kSomeBytes; }},
      {"window picture mode", [](MiniForm& f) { f.window.background_picture_mode = 3; }},
      {"window music", [](MiniForm& f) { f.window.background_music = kSomeBytes; }},
      {"window music playback", [](MiniForm& f) { f.window.music_playback = 1; }},
      {"window not movable", [](MiniForm& f) { f.window.movable = 0; }},
      {"window icon", [](MiniForm& f) { f.window.icon = kSomeBytes; }},
      {"enter moves focus", [](MiniForm& f) { f.window.enter_moves_focus = 1; }},
      {"f1 opens help", [](MiniForm& f) { f.window.f1_opens_help = 1; }},
      {"help file", [](MiniForm& f) { f.window.help_file = "help.chm"; }},
      {"help topic", [](MiniForm& f) { f.window.help_topic = 4; }},
      {"drag anywhere", [](MiniForm& f) { f.window.drag_anywhere = 1; }},
      {"window shape", [](MiniForm& f) { f.window.shape = 2; }},
      {"no taskbar button", [](MiniForm& f) { f.window.show_in_taskbar = 0; }},
      {"window class of its own", [](MiniForm& f) { f.window.window_class_name = "SomeClass"; }},
      {"keep title bar active", [](MiniForm& f) { f.window.keep_title_bar_active = 1; }},
      {"hidden tab headers", [](MiniForm& f) { f.tab.hide_tab_headers = 1; }},
      {"tab fill background", [](MiniForm& f) { f.tab.fill_background = 0; }},
      {"tab background colour", [](MiniForm& f) { f.tab.background_colour = 0x00FF00; }},
      {"radio box picture", [](MiniForm& f) { f.radio.picture = kSomeBytes; }},
      {"button picture", [](MiniForm& f) { f.button.picture = kSomeBytes; }},
      {"picture animation off", [](MiniForm& f) { f.picture.play_animation = 0; }},
      {"picture data source", [](MiniForm& f) { f.picture.data_source = "orders"; }},
      {"picture data column", [](MiniForm& f) { f.picture.data_column = "qr"; }},
      {"label text effect", [](MiniForm& f) { f.label.text_effect = 1; }},
      {"image button XP style", [](MiniForm& f) { f.super_button.btn_style = BtnStyle::kXp; }},
      {"image button as check box", [](MiniForm& f) { f.super_button.check_box = 1; }},
      {"image button checked", [](MiniForm& f) { f.super_button.checked = 1; }},
      {"image button alignment", [](MiniForm& f) { f.super_button.align_style = 1; }},
      {"image button press style", [](MiniForm& f) { f.super_button.press_style = 1; }},
      {"image button disabled picture", [](MiniForm& f) { f.super_button.pic_disabled = kSomeBytes; }},
      {"image button disabled colour", [](MiniForm& f) { f.super_button.trans_color_disabled = 0; }},
      {"image button default colours", [](MiniForm& f) { f.super_button.default_color = 1; }},
      {"image button standard sound", [](MiniForm& f) { f.super_button.standard_sound = 1; }},
      {"image button hover sound", [](MiniForm& f) { f.super_button.over_sound = kSomeBytes; }},
      {"image button click sound", [](MiniForm& f) { f.super_button.click_sound = kSomeBytes; }},
      {"image button default style", [](MiniForm& f) { f.super_button.default_style = 1; }},
  };
  MiniForm good;
  EXPECT_TRUE(IsWellFormed(good.Definition()));
  EXPECT_FALSE(IsWellFormed({7, {}}));
  for (const Case& c : cases) {
    MiniForm form;
    c.breakIt(form);
    EXPECT_FALSE(IsWellFormed(form.Definition())) << c.name;
  }
}

}  // namespace
}  // namespace qingwu

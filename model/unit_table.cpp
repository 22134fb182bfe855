#include "model/unit_table.h"

#include <algorithm>
#include <concepts>
#include <cstring>

namespace qingwu {

int PageOfChild(std::span<const UnitId> children, UnitId unit) {
  int found = -1;
  ForEachPageChild(children, [&](UnitId child, int page) {
    if (child == unit && found < 0) found = page;
  });
  return found;
}

namespace {

const UnitEntry* Find(std::span<const UnitEntry> units, UnitId id) {
  auto it = std::find_if(units.begin(), units.end(), [id](const UnitEntry& u) { return u.id == id; });
  return it == units.end() ? nullptr : &*it;
}

// Whether a setting holds its default: texts by content, null counting as
// empty; picture and sound data only when both are none.
bool Same(Text a, Text b) {
  return std::strcmp(a ? a : "", b ? b : "") == 0;
}
bool Same(const ByteData& a, const ByteData& b) {
  return a.empty() && b.empty();
}
bool Same(std::int32_t a, std::int32_t b) {
  return a == b;
}
bool Same(std::uint32_t a, std::uint32_t b) {
  return a == b;
}

// Settings the data model keeps but this program does not carry out must
// hold the kind's default: a value set in the definition would show nothing.
bool OnlyBuiltSettings(const WindowSettings& s) {
  constexpr WindowSettings d;
  return Same(s.background_picture, d.background_picture) &&
         Same(s.background_picture_mode, d.background_picture_mode) &&
         Same(s.background_music, d.background_music) && Same(s.music_playback, d.music_playback) &&
         Same(s.movable, d.movable) && Same(s.icon, d.icon) &&
         Same(s.enter_moves_focus, d.enter_moves_focus) && Same(s.f1_opens_help, d.f1_opens_help) &&
         Same(s.help_file, d.help_file) && Same(s.help_topic, d.help_topic) &&
         Same(s.drag_anywhere, d.drag_anywhere) && Same(s.shape, d.shape) &&
         Same(s.show_in_taskbar, d.show_in_taskbar) &&
         Same(s.keep_title_bar_active, d.keep_title_bar_active) &&
         Same(s.window_class_name, d.window_class_name);
}
bool OnlyBuiltSettings(const TabSettings& s) {
  constexpr TabSettings d;
  return Same(s.hide_tab_headers, d.hide_tab_headers) && Same(s.fill_background, d.fill_background) &&
         Same(s.background_colour, d.background_colour);
}
// The system draws both button kinds: neither shows a picture of ours.
template <typename Settings>
requires std::same_as<Settings, RadioBoxSettings> || std::same_as<Settings, ButtonSettings>
bool OnlyBuiltSettings(const Settings& s) {
  return Same(s.picture, Settings{}.picture);
}
bool OnlyBuiltSettings(const PicBoxSettings& s) {
  constexpr PicBoxSettings d;
  return Same(s.play_animation, d.play_animation) && Same(s.data_source, d.data_source) &&
         Same(s.data_column, d.data_column);
}
bool OnlyBuiltSettings(const TransLabelSettings& s) {
  return Same(s.text_effect, TransLabelSettings{}.text_effect);
}
bool OnlyBuiltSettings(const SuperBtnSettings& s) {
  constexpr SuperBtnSettings d;
  return s.btn_style != BtnStyle::kXp && Same(s.check_box, d.check_box) && Same(s.checked, d.checked) &&
         Same(s.align_style, d.align_style) && Same(s.press_style, d.press_style) &&
         Same(s.pic_disabled, d.pic_disabled) && Same(s.trans_color_disabled, d.trans_color_disabled) &&
         Same(s.default_color, d.default_color) && Same(s.standard_sound, d.standard_sound) &&
         Same(s.over_sound, d.over_sound) && Same(s.click_sound, d.click_sound) &&
         Same(s.default_style, d.default_style);
}

}  // namespace

bool IsWellFormed(const WindowDefinition& definition) {
  const auto units = definition.units;
  if (units.empty() || units[0].kind() != UnitKind::kWindow) return false;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const UnitEntry& unit = units[i];
    if (std::visit([](auto* settings) { return settings == nullptr; }, unit.settings)) return false;
    if (!std::visit([](auto* settings) { return OnlyBuiltSettings(*settings); }, unit.settings)) return false;
    if (i > 0 && unit.kind() == UnitKind::kWindow) return false;
    if (Find(units.subspan(i + 1), unit.id) != nullptr) return false;  // duplicate ID
    for (const Binding& binding : unit.bindings) {
      if (static_cast<std::uint32_t>(binding.handler) >= kHandlerRefCount) return false;
    }
    if (unit.parent != kNoParent) {
      const UnitEntry* parent = Find(units, unit.parent);
      if (parent == nullptr || parent->kind() != UnitKind::kTab) return false;
      if (PageOfChild(parent->children, unit.id) < 0) return false;
    }
    for (UnitId child : unit.children) {
      if (child == kPageSeparator) continue;
      const UnitEntry* entry = Find(units, child);
      if (entry == nullptr || entry->parent != unit.id) return false;
      if (std::count(unit.children.begin(), unit.children.end(), child) != 1) return false;
    }
  }
  return true;
}

}  // namespace qingwu

#include "platform/unit_factory.h"

#include <tuple>
#include <type_traits>

#include "platform/button.h"
#include "platform/pic_box.h"
#include "platform/radio_box.h"
#include "platform/super_btn.h"
#include "platform/tab.h"
#include "platform/trans_label.h"

namespace qingwu::platform {
namespace {

// The class of every unit kind but the window: each is made from its entry,
// its kind's settings and the window, and the settings pick the class.
using UnitClasses = std::tuple<TabUnit, RadioBoxUnit, ButtonUnit, PicBoxUnit, TransLabelUnit, SuperBtnUnit>;

template <typename Class, typename Settings>
inline constexpr bool kMadeFrom =
    std::is_constructible_v<Class, const UnitEntry&, const Settings&, FormWindow&>;

template <typename Settings, typename... Classes>
std::unique_ptr<Unit> Make(const UnitEntry& entry, const Settings& settings, FormWindow& form,
                           std::tuple<Classes...>*) {
  std::unique_ptr<Unit> unit;
  (
      [&] {
        if constexpr (kMadeFrom<Classes, Settings>) unit = std::make_unique<Classes>(entry, settings, form);
      }(),
      ...);
  return unit;
}

// One class per kind; none for the window, which the loader makes itself.
template <typename Settings, typename... Classes>
consteval int ClassesMadeFrom(std::tuple<Classes...>*) {
  return (int{kMadeFrom<Classes, Settings>} + ...);
}
template <typename... Settings>
consteval bool OneClassPerKind(std::variant<const WindowSettings*, const Settings*...>*) {
  constexpr auto* classes = static_cast<UnitClasses*>(nullptr);
  return ClassesMadeFrom<WindowSettings>(classes) == 0 && ((ClassesMadeFrom<Settings>(classes) == 1) && ...);
}
static_assert(OneClassPerKind(static_cast<KindSettings*>(nullptr)));

}  // namespace

std::unique_ptr<Unit> MakeUnit(const UnitEntry& entry, FormWindow& form) {
  return std::visit(
      [&](const auto* settings) { return Make(entry, *settings, form, static_cast<UnitClasses*>(nullptr)); },
      entry.settings);
}

}  // namespace qingwu::platform

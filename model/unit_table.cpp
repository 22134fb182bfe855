#include "model/unit_table.h"

#include <algorithm>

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

}  // namespace

bool IsWellFormed(const WindowDefinition& definition) {
  const auto units = definition.units;
  if (units.empty() || units[0].kind() != UnitKind::kWindow) return false;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const UnitEntry& unit = units[i];
    if (std::visit([](auto* settings) { return settings == nullptr; }, unit.settings)) return false;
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

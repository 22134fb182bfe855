// Makes the unit object for a definition entry by its kind.
#pragma once

#include <memory>

#include "model/unit_table.h"

namespace qingwu::platform {

class FormWindow;
class Unit;

// Null for an entry whose kind no library provides (the window kind is
// made by the loader itself).
std::unique_ptr<Unit> MakeUnit(const UnitEntry& entry, FormWindow& form);

}  // namespace qingwu::platform

// What the program supplies to the platform: its window definitions, its
// handlers and its start routine.
#pragma once

#include <span>

#include "model/binding.h"
#include "model/unit_table.h"

namespace qingwu {

std::span<const WindowDefinition* const> ProgramWindowDefinitions();
HandlerTable ProgramHandlers();

// Called once on the GUI thread after the platform's own start-up.
int StartRoutine();

}  // namespace qingwu

// The main window's definition: the window, its 23 units and their settings.
#pragma once

#include "model/unit_table.h"

namespace qingwu {

const WindowDefinition& MainWindowDefinition();

}  // namespace qingwu

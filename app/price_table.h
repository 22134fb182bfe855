// What each offer costs, page by page, in the order the price handler tests
// the radio boxes.
#pragma once

#include <span>

#include "model/ids.h"
#include "model/unit_table.h"

namespace qingwu {

struct OfferPrice {
  UnitId radio_box;
  Text price;
};

inline constexpr int kPageCount = 5;

// The offers of one tab page, top to bottom.
std::span<const OfferPrice> PricesOfPage(int page);

// Written first on every click, and what the label shows at start.
inline constexpr Text kResetPrice = "价格：";

}  // namespace qingwu

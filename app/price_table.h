// What each offer costs, page by page, in the order the price handler tests
// the radio boxes: made from the offers (forms/offers.h).
#pragma once

#include <span>

#include "forms/offers.h"
#include "model/ids.h"
#include "model/unit_table.h"

namespace qingwu {

struct OfferPrice {
  UnitId radio_box;
  Text price;
};

// The offers of one tab page, top to bottom.
std::span<const OfferPrice> PricesOfPage(int page);

}  // namespace qingwu

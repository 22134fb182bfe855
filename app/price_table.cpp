#include "app/price_table.h"

#include <array>
#include <iterator>

namespace qingwu {
namespace {

constexpr auto kPrices = [] {
  std::array<OfferPrice, std::size(kOffers)> prices{};
  for (std::size_t i = 0; i < prices.size(); ++i) prices[i] = {ids::kRadioBoxes[i], kOffers[i].price};
  return prices;
}();

}  // namespace

std::span<const OfferPrice> PricesOfPage(int page) {
  std::size_t first = 0;
  while (first < std::size(kOffers) && kOffers[first].page < page) ++first;
  std::size_t end = first;
  while (end < std::size(kOffers) && kOffers[end].page == page) ++end;
  return std::span<const OfferPrice>(kPrices).subspan(first, end - first);
}

}  // namespace qingwu

#include "app/handlers.h"

#include "app/price_table.h"
#include "forms/main_window_ids.h"
#include "model/platform_calls.h"
#include "model/unit_table.h"
#include "vendor_config.h"

namespace qingwu {

const char kMediaUrl[] = QINGWU_VENDOR_MEDIA_URL;
const char kChatUrl[] = QINGWU_VENDOR_CHAT_URL;  // made by cmake/vendor.cmake

namespace {

void WriteCaption(Text text) {
  WriteProperty(ids::kMainWindow, ids::kPriceLabel, TransLabelProperty::kCaption, kWholeProperty,
                PropertyValue::Text(text));
}

std::int32_t CurrentPage() {
  return ReadProperty(ids::kMainWindow, ids::kTab, TabProperty::kCurrentPage, kWholeProperty).AsInteger();
}

// Every checked box of the page writes its price, so the last one tested wins.
void ShowCheckedPrices(int page) {
  for (const OfferPrice& offer : PricesOfPage(page)) {
    const auto checked =
        ReadProperty(ids::kMainWindow, offer.radio_box, RadioBoxProperty::kChecked, kWholeProperty);
    if (checked.AsInteger() == 1) WriteCaption(offer.price);
  }
}

}  // namespace

void PriceHandler() {
  WriteCaption(kResetPrice);
  // The page is read anew for each comparison, in page order.
  for (int page = 0; page < kPageCount; ++page) {
    if (CurrentPage() != page) continue;
    if (page == 0) {
      WriteProperty(ids::kMainWindow, ids::kPriceLabel, TransLabelProperty::kWordWrap, kWholeProperty,
                    PropertyValue::Boolean(false));
    }
    ShowCheckedPrices(page);
    return;
  }
}

void MediaLinkHandler() {
  OpenUrl(kMediaUrl);
}

void ChatLinkHandler() {
  OpenUrl(kChatUrl);
}

HandlerTable ProgramHandlers() {
  HandlerTable table;
  table.handlers[static_cast<int>(HandlerRef::kPrice)] = &PriceHandler;
  table.handlers[static_cast<int>(HandlerRef::kMediaLink)] = &MediaLinkHandler;
  table.handlers[static_cast<int>(HandlerRef::kChatLink)] = &ChatLinkHandler;
  return table;
}

}  // namespace qingwu

// A property store standing in for the live units, recording every write
// and every URL the handlers hand out.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "forms/main_window_ids.h"
#include "model/platform_calls.h"
#include "model/unit_table.h"

namespace qingwu::testing {

class FakePlatform : public PlatformCalls {
 public:
  struct Write {
    UnitId unit;
    PropertyIndex property;
    std::string text;  // texts are copied; integers are kept in `value`
    std::int32_t value;
  };

  FakePlatform() { InstallPlatformCalls(this); }
  ~FakePlatform() { InstallPlatformCalls(nullptr); }
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  void SetPage(std::int32_t page) { integers_[{ids::kTab, TabProperty::kCurrentPage}] = page; }
  void SetChecked(int radio_number, std::int32_t value = 1) {
    integers_[{ids::RadioBox(radio_number), RadioBoxProperty::kChecked}] = value;
  }

  PropertyValue ReadProperty(WindowId window, UnitId unit, PropertyIndex property,
                             ElementIndex element) override {
    reads.push_back({window, unit, property, element});
    auto it = integers_.find({unit, property});
    return PropertyValue::Integer(it == integers_.end() ? 0 : it->second);
  }
  void WriteProperty(WindowId window, UnitId unit, PropertyIndex property, ElementIndex element,
                     PropertyValue value) override {
    EXPECT_EQ(window, ids::kMainWindow);
    EXPECT_EQ(element, kWholeProperty);
    writes.push_back(
        {unit, property, property == TransLabelProperty::kCaption ? value.AsText() : "", value.AsInteger()});
  }
  void OpenUrl(const char* url) override { urls.emplace_back(url); }

  std::string Caption() const {
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
      if (it->unit == ids::kPriceLabel && it->property == TransLabelProperty::kCaption) return it->text;
    }
    return "";
  }

  std::vector<std::tuple<WindowId, UnitId, PropertyIndex, ElementIndex>> reads;
  std::vector<Write> writes;
  std::vector<std::string> urls;

 private:
  std::map<std::pair<UnitId, PropertyIndex>, std::int32_t> integers_;
};

}  // namespace qingwu::testing

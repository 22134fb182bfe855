#include "platform/unit_factory.h"

#include "platform/button.h"
#include "platform/pic_box.h"
#include "platform/radio_box.h"
#include "platform/super_btn.h"
#include "platform/tab.h"
#include "platform/trans_label.h"

namespace qingwu::platform {

std::unique_ptr<Unit> MakeUnit(const UnitEntry& entry, FormWindow& form) {
  struct Maker {
    const UnitEntry& entry;
    FormWindow& form;
    std::unique_ptr<Unit> operator()(const WindowSettings*) const { return nullptr; }
    std::unique_ptr<Unit> operator()(const TabSettings* s) const {
      return std::make_unique<TabUnit>(entry, *s, form);
    }
    std::unique_ptr<Unit> operator()(const RadioBoxSettings* s) const {
      return std::make_unique<RadioBoxUnit>(entry, *s, form);
    }
    std::unique_ptr<Unit> operator()(const ButtonSettings* s) const {
      return std::make_unique<ButtonUnit>(entry, *s, form);
    }
    std::unique_ptr<Unit> operator()(const PicBoxSettings* s) const {
      return std::make_unique<PicBoxUnit>(entry, *s, form);
    }
    std::unique_ptr<Unit> operator()(const TransLabelSettings* s) const {
      return std::make_unique<TransLabelUnit>(entry, *s, form);
    }
    std::unique_ptr<Unit> operator()(const SuperBtnSettings* s) const {
      return std::make_unique<SuperBtnUnit>(entry, *s, form);
    }
  };
  return std::visit(Maker{entry, form}, entry.settings);
}

}  // namespace qingwu::platform

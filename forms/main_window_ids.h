// IDs of the main window and its units, fixed by the window definition.
#pragma once

#include "model/ids.h"

namespace qingwu::ids {

inline constexpr WindowId kMainWindow = 0x52010001;
inline constexpr UnitId kWindowEntry = 0x06010000;

inline constexpr UnitId kPriceLabel = 0x1601409E;       // 透明标签_价格
inline constexpr UnitId kPriceButton = 0x1601409F;      // 按钮1
inline constexpr UnitId kMediaLinkButton = 0x160140A0;  // 超级按钮2
inline constexpr UnitId kChatLinkButton = 0x160140A1;   // 超级按钮1
inline constexpr UnitId kQrPicture = 0x160140A2;        // 图片框1
inline constexpr UnitId kTab = 0x16010008;              // 选择夹

// 单选框1 … 单选框17; index 0 is 单选框1.
inline constexpr UnitId kRadioBoxes[17] = {
    0x16010009, 0x1601000B, 0x1601000C, 0x1601000D,  // page 0
    0x1601001E, 0x1601001F, 0x16010020,              // page 1
    0x16010026, 0x16010027, 0x16010028,              // page 2
    0x1601218B, 0x1601218C, 0x1601218D,              // page 3
    0x1601218E, 0x1601218F, 0x16012190, 0x16012191,  // page 4
};
constexpr UnitId RadioBox(int number) {
  return kRadioBoxes[number - 1];
}

}  // namespace qingwu::ids

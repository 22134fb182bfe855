// Identifiers through which the platform and the handlers name windows,
// units, properties and events.
#pragma once

#include <cstdint>

namespace qingwu {

using WindowId = std::uint32_t;
using UnitId = std::uint32_t;
using PropertyIndex = std::int32_t;
using ElementIndex = std::int32_t;
using EventIndex = std::int32_t;

// The only element index the program passes: the property as a whole.
inline constexpr ElementIndex kWholeProperty = -1;

// The eight properties that every unit kind has, in index order.
enum CommonProperty : PropertyIndex {
  kLeft = 0,          // 左边
  kTop = 1,           // 顶边
  kWidth = 2,         // 宽度
  kHeight = 3,        // 高度
  kTag = 4,           // 标记
  kVisible = 5,       // 可视
  kDisable = 6,       // 禁止
  kMousePointer = 7,  // 鼠标指针
};

// A kind's own setting n is addressed after the common ones, at index
// kFirstKindProperty + n (each kind's names: model/unit_table.h).
inline constexpr PropertyIndex kFirstKindProperty = 8;

// Both button kinds raise event 0 when clicked.
inline constexpr EventIndex kClickEvent = 0;

// The window kind raises its three load events in this order once its
// units are up.
enum LoadEvent : EventIndex { kFirstLoadEvent = 0, kSecondLoadEvent = 1, kThirdLoadEvent = 2 };
inline constexpr LoadEvent kLoadEvents[] = {kFirstLoadEvent, kSecondLoadEvent, kThirdLoadEvent};

}  // namespace qingwu

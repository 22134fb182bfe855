// The 64-bit cell in which every property value travels.
#pragma once

#include <cstdint>

namespace qingwu {

// The two truth rules, side by side. A yes/no setting of the window
// definition: only 1 counts as yes. A yes/no written as a property value:
// any non-zero value counts as yes (AsBoolean), and reads give 1 or 0.
using Bool32 = std::int32_t;
constexpr bool IsTrue(Bool32 v) {
  return v == 1;
}

// Integers and yes/no travel in the low 32 bits with the high 32 bits 0.
// A text travels as a pointer to zero-terminated GBK text; on the 32-bit
// target that is the low half of the cell, on a 64-bit host build (unit
// tests) the pointer needs the whole cell.
class PropertyValue {
 public:
  constexpr PropertyValue() = default;

  static constexpr PropertyValue Integer(std::int32_t v) {
    return PropertyValue(static_cast<std::uint32_t>(v));
  }
  static constexpr PropertyValue Boolean(bool v) { return PropertyValue(v ? 1u : 0u); }
  static PropertyValue Text(const char* text) {
    return PropertyValue(reinterpret_cast<std::uintptr_t>(text));
  }

  constexpr std::int32_t AsInteger() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(cell_));
  }
  constexpr bool AsBoolean() const { return static_cast<std::uint32_t>(cell_) != 0; }
  // A null pointer is the empty text.
  const char* AsText() const {
    const char* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(cell_));
    return text ? text : "";
  }
  constexpr std::uint64_t cell() const { return cell_; }

 private:
  constexpr explicit PropertyValue(std::uint64_t cell) : cell_(cell) {}
  std::uint64_t cell_ = 0;
};

}  // namespace qingwu

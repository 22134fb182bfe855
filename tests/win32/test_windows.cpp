#include "test_windows.h"

namespace qingwu::testing {
namespace {

// A JPEG start marker followed by garbage.
constexpr std::uint8_t kGarbage[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x13, 0x37};

constexpr WindowSettings kWindow{.title = "broken picture", .start_position = 0};
constexpr PicBoxSettings kPicture{.picture = {kGarbage, sizeof kGarbage}};

constexpr UnitEntry kUnits[] = {
    {.settings = &kWindow, .id = 0x06010000, .name = "", .rect = {0, 0, 200, 200}},
    {.settings = &kPicture, .id = kBrokenPictureBox, .name = "图片框1", .rect = {10, 10, 95, 95}},
};

constexpr WindowDefinition kDefinition{kBrokenPictureWindow, kUnits};

}  // namespace

const WindowDefinition& BrokenPictureWindow() { return kDefinition; }

}  // namespace qingwu::testing

#include "model/platform_calls.h"

namespace qingwu {
namespace {

// Handlers run only while the window is loaded, so this is always set when
// they call; a call without it does nothing rather than crash.
PlatformCalls* g_calls = nullptr;

}  // namespace

void InstallPlatformCalls(PlatformCalls* calls) {
  g_calls = calls;
}

PropertyValue ReadProperty(WindowId window, UnitId unit, PropertyIndex property, ElementIndex element) {
  return g_calls ? g_calls->ReadProperty(window, unit, property, element) : PropertyValue();
}

void WriteProperty(WindowId window, UnitId unit, PropertyIndex property, ElementIndex element,
                   PropertyValue value) {
  if (g_calls) g_calls->WriteProperty(window, unit, property, element, value);
}

void OpenUrl(const char* url) {
  if (g_calls) g_calls->OpenUrl(url);
}

}  // namespace qingwu

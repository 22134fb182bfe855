// The platform operations that the program's handlers call. Handlers name
// units only by (window ID, unit ID, property index); the platform installs
// the implementation that reaches the live units, unit tests install a fake.
#pragma once

#include "model/ids.h"
#include "model/property_value.h"

namespace qingwu {

class PlatformCalls {
 public:
  virtual PropertyValue ReadProperty(WindowId window, UnitId unit, PropertyIndex property,
                                     ElementIndex element) = 0;
  virtual void WriteProperty(WindowId window, UnitId unit, PropertyIndex property, ElementIndex element,
                             PropertyValue value) = 0;
  // The shell library's open-URL command.
  virtual void OpenUrl(const char* url) = 0;

 protected:
  ~PlatformCalls() = default;
};

// Installs the implementation; null uninstalls it.
void InstallPlatformCalls(PlatformCalls* calls);

PropertyValue ReadProperty(WindowId window, UnitId unit, PropertyIndex property, ElementIndex element);
void WriteProperty(WindowId window, UnitId unit, PropertyIndex property, ElementIndex element,
                   PropertyValue value);
void OpenUrl(const char* url);

}  // namespace qingwu

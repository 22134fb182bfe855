#include "platform/fatal_error_text.h"

namespace qingwu::platform {

std::string ComposeFatalErrorText(const FatalErrorDetails& d) {
  std::string text = "运行时出错!\r\n";
  if (d.message && *d.message) {
    text += "\r\n错误信息：";
    text += d.message;
    text += "\r\n";
  }
  text += "\r\n";
  text += std::to_string(d.first);
  text += ", ";
  text += std::to_string(d.second);
  if (d.first_is_window) {
    text += "\r\n窗口：";
    text += (d.window_name && *d.window_name) ? d.window_name : "(未命名)";
    text += "\r\n单元：";
    text += (d.unit_name && *d.unit_name) ? d.unit_name : "(窗口本身)";
  }
  text += "\r\n";
  return text;
}

}  // namespace qingwu::platform

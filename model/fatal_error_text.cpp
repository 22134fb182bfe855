#include "model/fatal_error_text.h"

#include <charconv>

namespace qingwu {
namespace {

// std::to_chars rather than std::to_string: no printf machinery for two numbers.
void AppendNumber(std::string& text, std::int32_t value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

}  // namespace

std::string ComposeFatalErrorText(const FatalErrorDetails& d) {
  std::string text = "运行时出错!\r\n";
  if (d.message && *d.message) {
    text += "\r\n错误信息：";
    text += d.message;
    text += "\r\n";
  }
  text += "\r\n";
  AppendNumber(text, d.window_id);
  text += ", ";
  AppendNumber(text, d.unit_id);
  if (d.names_window) {
    text += "\r\n窗口：";
    text += (d.window_name && *d.window_name) ? d.window_name : "(未命名)";
    text += "\r\n单元：";
    text += (d.unit_name && *d.unit_name) ? d.unit_name : "(窗口本身)";
  }
  text += "\r\n";
  return text;
}

}  // namespace qingwu

#include "platform/text.h"

#include <windows.h>

namespace qingwu::platform {

std::wstring Widen(const char* gbk) {
  if (gbk == nullptr || *gbk == '\0') return {};
  const int length = ::MultiByteToWideChar(kGbkCodePage, 0, gbk, -1, nullptr, 0);
  if (length <= 1) return {};
  std::wstring text(static_cast<std::size_t>(length - 1), L'\0');
  ::MultiByteToWideChar(kGbkCodePage, 0, gbk, -1, text.data(), length);
  return text;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = ::WideCharToMultiByte(kGbkCodePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string gbk(static_cast<std::size_t>(length - 1), '\0');
  ::WideCharToMultiByte(kGbkCodePage, 0, text.c_str(), -1, gbk.data(), length, nullptr, nullptr);
  return gbk;
}

}  // namespace qingwu::platform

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

}  // namespace qingwu::platform

// The program's texts are GBK; windows are Unicode, so every text is
// converted with code page 936 explicitly and shows right whatever the
// system's ANSI code page is.
#pragma once

#include <string>

namespace qingwu::platform {

inline constexpr unsigned kGbkCodePage = 936;

std::wstring Widen(const char* gbk);
std::string Narrow(const std::wstring& text);

}  // namespace qingwu::platform

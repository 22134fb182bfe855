// The built executables seen from outside: fatal start-up errors. (Their
// resources are read back by tests/assets/check_exe_resources.py.)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"
#include "tests/process_window.h"

namespace qingwu::testing {
namespace {

BOOL CALLBACK KeepLongestText(HWND child, LPARAM lp) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(child, text, 1024);
  auto* longest = reinterpret_cast<std::wstring*>(lp);
  if (wcslen(text) > longest->size()) *longest = text;
  return TRUE;
}

// The message text of a message box: its longest child text.
std::wstring MessageText(HWND box) {
  std::wstring longest;
  ::EnumChildWindows(box, &KeepLongestText, reinterpret_cast<LPARAM>(&longest));
  return longest;
}

class FatalError : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(FatalError, ShowsTheBoxThenExitsWithMinusOne) {
  const auto [exe, expected_gbk] = GetParam();
  std::wstring command = platform::Widen(exe);
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(
      ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));

  HWND box = nullptr;
  for (int i = 0; i < 200 && box == nullptr; ++i) {
    box = FindProcessWindow(pi.dwProcessId, WindowBy::kTitle, L"错误");
    if (!box) ::Sleep(50);
  }
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(::GetWindow(box, GW_OWNER), nullptr);
  EXPECT_EQ(MessageText(box), platform::Widen(expected_gbk));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);

  ASSERT_EQ(::WaitForSingleObject(pi.hProcess, 15000), WAIT_OBJECT_0);
  DWORD code = 0;
  ::GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0xFFFFFFFFu);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, FatalError,
    ::testing::Values(std::make_pair(QINGWU_BAD_TEMPLATE_EXE,
                                     "运行时出错!\r\n\r\n错误信息：载入窗口模板数据段出错!\r\n\r\n0, 0\r\n"),
                      std::make_pair(QINGWU_BAD_WINDOW_EXE,
                                     "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n\r\n1375797249, 0\r\n"
                                     "窗口：载入失败的窗口\r\n单元：(窗口本身)\r\n")),
    [](const auto& info) { return info.index == 0 ? "UnreadableDefinition" : "WindowNotCreated"; });

}  // namespace
}  // namespace qingwu::testing

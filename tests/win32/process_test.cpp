// The built executables seen from outside: fatal start-up errors and the
// resources the system reads.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/text.h"
#include "vendor_config.h"

namespace qingwu::testing {
namespace {

struct Search {
  DWORD process;
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  wchar_t text[64] = {};
  ::GetWindowTextW(hwnd, text, 64);
  if (pid == s->process && ::IsWindowVisible(hwnd) && wcscmp(text, s->title) == 0) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND FindTopLevel(DWORD process, const wchar_t* title) {
  Search search{process, title, nullptr};
  ::EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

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

BOOL CALLBACK KeepFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR lp) {
  *reinterpret_cast<std::wstring*>(lp) = IS_INTRESOURCE(name) ? L"#" : name;
  return FALSE;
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
    box = FindTopLevel(pi.dwProcessId, L"错误");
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

// The program's own resources, read back with the resource API.
class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryExW(platform::Widen(QINGWU_EXE).c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { ::FreeLibrary(module_); }

  std::string Bytes(const wchar_t* name, const wchar_t* type, WORD language = 0) {
    HRSRC found =
        language ? ::FindResourceExW(module_, type, name, language) : ::FindResourceW(module_, name, type);
    if (!found) return {};
    const HGLOBAL data = ::LoadResource(module_, found);
    return std::string(static_cast<const char*>(::LockResource(data)), ::SizeofResource(module_, found));
  }
  HMODULE module_ = nullptr;
};

#pragma pack(push, 2)
struct GroupIconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_F(Resources, IconGroupIsFirstAndHoldsOne32BitImage) {
  std::wstring first;
  ::EnumResourceNamesW(module_, RT_GROUP_ICON, &KeepFirstName, reinterpret_cast<LONG_PTR>(&first));
  EXPECT_EQ(first, L"DEFAULT_ICON");

  const std::string group = Bytes(L"DEFAULT_ICON", RT_GROUP_ICON);
  ASSERT_EQ(group.size(), 6 + sizeof(GroupIconEntry));
  GroupIconEntry entry;
  std::memcpy(&entry, group.data() + 6, sizeof entry);
  EXPECT_EQ(group[4], 1) << "one image";
  EXPECT_EQ(entry.width, 32);
  EXPECT_EQ(entry.height, 32);
  EXPECT_EQ(entry.colours, 0);
  EXPECT_EQ(entry.planes, 1);
  EXPECT_EQ(entry.bit_count, 32);
  EXPECT_EQ(entry.bytes, 4264u);
  EXPECT_EQ(entry.id, 3);
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(3), RT_ICON).size(), 4264u);

  HICON icon =
      static_cast<HICON>(::LoadImageW(module_, L"DEFAULT_ICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  EXPECT_NE(icon, nullptr);
  ::DestroyIcon(icon);
}

TEST_F(Resources, VersionBlockInChineseWithTheVendorsComments) {
  const std::string block =
      Bytes(MAKEINTRESOURCEW(1), RT_VERSION, MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED));
  ASSERT_FALSE(block.empty()) << "version block 1 in language 2052";
  std::string copy = block;  // VerQueryValue may write into the block
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(::VerQueryValueW(copy.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00030000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00020002u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00030000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00020002u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0u);
  EXPECT_EQ(fixed->dwFileOS, 4u);
  EXPECT_EQ(fixed->dwFileType, 1u);
  EXPECT_EQ(fixed->dwFileSubtype, 0u);

  WORD* translation = nullptr;
  ASSERT_TRUE(::VerQueryValueW(copy.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &size));
  EXPECT_EQ(translation[0], 0x0804);
  EXPECT_EQ(translation[1], 0x04B0);

  const std::pair<const wchar_t*, std::wstring> strings[] = {
      {L"FileVersion", L"3.0.2.2"},
      {L"ProductVersion", L"3.0.2.2"},
      {L"FileDescription", L"青梧速览"},
      {L"ProductName", L"青梧速览"},
      {L"Comments", platform::Widen("QQ:" QINGWU_VENDOR_QQ "\r\n官网：http://" QINGWU_VENDOR_SITE_HOST "/")},
  };
  for (const auto& [key, value] : strings) {
    wchar_t* text = nullptr;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\080404B0\\") + key;
    ASSERT_TRUE(::VerQueryValueW(copy.data(), path.c_str(), reinterpret_cast<void**>(&text), &size)) << key;
    EXPECT_EQ(std::wstring(text), value) << key;
  }
}

TEST_F(Resources, ManifestAsksForCommonControls6AndNothingElse) {
  const std::string manifest = Bytes(MAKEINTRESOURCEW(1), RT_MANIFEST);
  EXPECT_EQ(manifest.size(), 461u);
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(manifest.find("6595b64144ccf1df"), std::string::npos);
  EXPECT_EQ(manifest.find("trustInfo"), std::string::npos);
  EXPECT_EQ(manifest.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace qingwu::testing

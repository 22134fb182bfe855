// Stands in for the browser and the QQ client: the URL protocols of the test
// prefix point here, and each launch appends its URL as one line to the file
// named by QINGWU_URL_LOG, so a test can count and read the shell requests.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string ToUtf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(size - 1));
  return utf8;
}

// Several launches can overlap, and Wine appends by taking the file's size
// and writing there, so two loggers at once can write at the same offset
// and one line is lost. A mutex of the session lets one append at a time.
// A sharing violation from a concurrent open is retried.
void Append(const wchar_t* path, const std::string& line) {
  const HANDLE turn = ::CreateMutexW(nullptr, FALSE, L"Local\\qingwu-url-log");
  // An abandoned mutex (a logger that died holding it) is still ours now.
  const bool held = turn && ::WaitForSingleObject(turn, 30000) != WAIT_TIMEOUT;
  for (int attempt = 0; attempt < 100; ++attempt) {
    HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      ::CloseHandle(file);
      break;
    }
    ::Sleep(20);
  }
  if (held) ::ReleaseMutex(turn);
  if (turn) ::CloseHandle(turn);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  wchar_t log[MAX_PATH * 4];
  const DWORD length = ::GetEnvironmentVariableW(L"QINGWU_URL_LOG", log, static_cast<DWORD>(std::size(log)));
  // Without a log (a run that does not watch the links) the launch is dropped.
  if (argv == nullptr || length == 0 || length >= std::size(log)) return 0;
  const std::string line = ToUtf8(argc > 1 ? argv[1] : L"") + "\n";
  ::LocalFree(argv);
  Append(log, line);
  return 0;
}

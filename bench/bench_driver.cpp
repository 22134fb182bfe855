// Measures qingwu.exe against the bare baseline and prints the figures next to
// their targets:
//   start-up   CreateProcess until the main window is found and painted,
//              median of alternating runs of both programs;
//   click      SendMessage(BM_CLICK) round trip on the price button against
//              the same on bare.exe's unbound push button;
//   footprint  file sizes, and working set and pagefile usage after start.
//
//   bench_driver.exe --qingwu PATH --bare PATH [--runs N] [--clicks N]
//   [--settle MS]
//                    [--bare-args "ARGS"]
//
// --bare-args passes bare.exe's attribution switches (see bare.cpp) to its
// start-up runs, to find out which part of the start-up work costs what.
//
// "Painted" means: WaitForInputIdle has returned, the process has a visible
// top-level window of the expected class, and neither that window nor any of
// its visible descendants has a pending update region (GetUpdateRect with
// bErase FALSE, which reads the region without sending WM_NCPAINT).
// TerminateProcess ends each run, because Wine's orderly exit of a GUI
// process takes about two seconds and would dominate the loop.
#include <windows.h>
// after windows.h, which they need
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kQingwuClass[] = L"QingwuForm";
constexpr wchar_t kBareClass[] = L"BareWindow";
constexpr wchar_t kPriceCaption[] = L"获取最新价格";
constexpr DWORD kLaunchTimeoutMs = 30000;

constexpr double kStartRatioTarget = 1.15;
constexpr double kClickRatioTarget = 4.0;
constexpr double kClickAbsoluteTargetUs = 1000.0;
constexpr double kExeSizeTargetBytes = 600.0 * 1024;
constexpr double kWorkingSetSlackBytes = 4.0 * 1024 * 1024;

struct Options {
  std::wstring qingwu;
  std::wstring bare;
  int runs = 15;
  int clicks = 1000;
  DWORD settle_ms = 300;
  std::wstring bare_args;
};

double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / frequency;
}

struct Stats {
  double median = 0, p10 = 0, p90 = 0, min = 0, max = 0, mean = 0;
};

Stats Summarise(std::vector<double> values) {
  Stats s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.p10 = values[n / 10];
  s.p90 = values[std::min(n - 1, n * 9 / 10)];
  s.min = values.front();
  s.max = values.back();
  double sum = 0;
  for (double v : values) sum += v;
  s.mean = sum / static_cast<double>(n);
  return s;
}

[[noreturn]] void Fail(const char* what, const std::wstring& detail = {}) {
  std::fprintf(stderr, "bench_driver: %s %ls (error %lu)\n", what, detail.c_str(), GetLastError());
  std::exit(2);
}

struct FindTop {
  DWORD pid;
  const wchar_t* cls;
  HWND found;
};

BOOL CALLBACK FindTopProc(HWND window, LPARAM param) {
  auto* find = reinterpret_cast<FindTop*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != find->pid || !IsWindowVisible(window)) return TRUE;
  wchar_t cls[64];
  if (GetClassNameW(window, cls, 64) && std::wcscmp(cls, find->cls) == 0) {
    find->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindMainWindow(DWORD pid, const wchar_t* cls) {
  FindTop find{pid, cls, nullptr};
  EnumWindows(FindTopProc, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

BOOL CALLBACK PendingChildProc(HWND child, LPARAM param) {
  if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(param) = true;
    return FALSE;
  }
  return TRUE;
}

bool Painted(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  bool pending = false;
  EnumChildWindows(window, PendingChildProc, reinterpret_cast<LPARAM>(&pending));
  return !pending;
}

struct Run {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
  double start_ms = 0;
  double idle_ms = 0;   // WaitForInputIdle returned
  double found_ms = 0;  // the visible main window first seen
  SIZE_T working_set = 0;
  SIZE_T pagefile = 0;
};

std::wstring DirectoryOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

Run Launch(const std::wstring& exe, const wchar_t* args, const wchar_t* cls) {
  std::wstring command = L"\"" + exe + L"\"";
  if (args && *args) command += std::wstring(L" ") + args;
  const std::wstring dir = DirectoryOf(exe);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  Run run;
  const double t0 = NowMs();
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si,
                      &run.process)) {
    Fail("cannot start", exe);
  }
  WaitForInputIdle(run.process.hProcess, kLaunchTimeoutMs);
  run.idle_ms = NowMs() - t0;
  const double deadline = t0 + kLaunchTimeoutMs;
  for (;;) {
    run.window = FindMainWindow(run.process.dwProcessId, cls);
    if (run.window && run.found_ms == 0) run.found_ms = NowMs() - t0;
    if (run.window && Painted(run.window)) break;
    if (NowMs() > deadline) Fail("no painted window of class", cls);
    if (WaitForSingleObject(run.process.hProcess, 0) == WAIT_OBJECT_0) Fail("exited at start:", exe);
    Sleep(1);
  }
  run.start_ms = NowMs() - t0;
  return run;
}

void ReadMemory(Run& run) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(run.process.hProcess, &counters, sizeof counters)) Fail("GetProcessMemoryInfo");
  run.working_set = counters.WorkingSetSize;
  run.pagefile = counters.PagefileUsage;
}

void End(Run& run) {
  TerminateProcess(run.process.hProcess, 0);
  WaitForSingleObject(run.process.hProcess, 10000);
  CloseHandle(run.process.hThread);
  CloseHandle(run.process.hProcess);
  run.process = {};
}

struct FindButton {
  const wchar_t* caption;  // nullptr: any push button
  HWND found;
};

BOOL CALLBACK FindButtonProc(HWND child, LPARAM param) {
  auto* find = reinterpret_cast<FindButton*>(param);
  wchar_t cls[32];
  if (!GetClassNameW(child, cls, 32) || _wcsicmp(cls, L"Button") != 0) return TRUE;
  if (find->caption) {
    wchar_t text[64] = {};
    GetWindowTextW(child, text, 64);
    if (std::wcscmp(text, find->caption) != 0) return TRUE;
  }
  find->found = child;
  return FALSE;
}

HWND FindButtonIn(HWND window, const wchar_t* caption) {
  FindButton find{caption, nullptr};
  EnumChildWindows(window, FindButtonProc, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

std::vector<double> TimeClicks(HWND button, int clicks) {
  for (int i = 0; i < 20; ++i) SendMessageW(button, BM_CLICK, 0, 0);
  std::vector<double> us;
  us.reserve(clicks);
  for (int i = 0; i < clicks; ++i) {
    const double t0 = NowMs();
    SendMessageW(button, BM_CLICK, 0, 0);
    us.push_back((NowMs() - t0) * 1000.0);
  }
  return us;
}

unsigned long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) Fail("cannot read size of", path);
  return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int met = 0, targets = 0;

const char* Verdict(bool ok) {
  ++targets;
  if (ok) ++met;
  return ok ? "met" : "MISSED";
}

Options Parse() {
  Options options;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == L"--qingwu" && has_value) {
      options.qingwu = argv[++i];
    } else if (arg == L"--bare" && has_value) {
      options.bare = argv[++i];
    } else if (arg == L"--runs" && has_value) {
      options.runs = std::max(1, _wtoi(argv[++i]));
    } else if (arg == L"--clicks" && has_value) {
      options.clicks = std::max(1, _wtoi(argv[++i]));
    } else if (arg == L"--bare-args" && has_value) {
      options.bare_args = argv[++i];
    } else if (arg == L"--settle" && has_value) {
      options.settle_ms = static_cast<DWORD>(std::max(0, _wtoi(argv[++i])));
    } else {
      std::fprintf(stderr,
                   "usage: bench_driver.exe --qingwu PATH --bare PATH "
                   "[--runs N] [--clicks N] [--settle MS]"
                   " [--bare-args ARGS]\n");
      std::exit(2);
    }
  }
  LocalFree(argv);
  if (options.qingwu.empty() || options.bare.empty()) {
    std::fprintf(stderr, "bench_driver: --qingwu and --bare are required\n");
    std::exit(2);
  }
  return options;
}

double KiB(double bytes) {
  return bytes / 1024.0;
}

}  // namespace

int main() {
  const Options options = Parse();

  // One unmeasured start of each: the first GUI process of a Wine session
  // also starts the desktop process and fills the file cache.
  {
    Run warm = Launch(options.qingwu, nullptr, kQingwuClass);
    End(warm);
    warm = Launch(options.bare, options.bare_args.c_str(), kBareClass);
    End(warm);
  }

  std::vector<double> idle_q, idle_b, found_q, found_b;
  std::vector<double> start_q, start_b, ws_q, ws_b, pf_q, pf_b;
  for (int i = 0; i < options.runs; ++i) {
    // Alternate which program goes first, so slow drift hits both alike.
    for (int k = 0; k < 2; ++k) {
      const bool qingwu = (i + k) % 2 == 0;
      Run run = qingwu ? Launch(options.qingwu, nullptr, kQingwuClass)
                       : Launch(options.bare, options.bare_args.c_str(), kBareClass);
      Sleep(options.settle_ms);
      ReadMemory(run);
      End(run);
      (qingwu ? start_q : start_b).push_back(run.start_ms);
      (qingwu ? idle_q : idle_b).push_back(run.idle_ms);
      (qingwu ? found_q : found_b).push_back(run.found_ms);
      (qingwu ? ws_q : ws_b).push_back(static_cast<double>(run.working_set));
      (qingwu ? pf_q : pf_b).push_back(static_cast<double>(run.pagefile));
      Sleep(50);
    }
  }

  std::vector<double> click_q, click_b;
  {
    Run run = Launch(options.qingwu, nullptr, kQingwuClass);
    HWND button = FindButtonIn(run.window, kPriceCaption);
    if (!button) Fail("qingwu.exe has no button captioned", kPriceCaption);
    click_q = TimeClicks(button, options.clicks);
    End(run);
  }
  {
    Run run = Launch(options.bare, L"--button", kBareClass);
    HWND button = FindButtonIn(run.window, nullptr);
    if (!button) Fail("bare.exe --button has no button");
    click_b = TimeClicks(button, options.clicks);
    End(run);
  }

  const Stats sq = Summarise(start_q), sb = Summarise(start_b);
  const Stats cq = Summarise(click_q), cb = Summarise(click_b);
  const Stats wq = Summarise(ws_q), wb = Summarise(ws_b);
  const Stats fq = Summarise(pf_q), fb = Summarise(pf_b);
  const double size_q = static_cast<double>(FileSize(options.qingwu));
  const double size_b = static_cast<double>(FileSize(options.bare));

  std::printf(
      "start-up: CreateProcess until the main window is painted, %d "
      "alternating runs each\n",
      options.runs);
  std::printf(
      "  %-22s median %8.1f ms   p10 %8.1f   p90 %8.1f   min %8.1f   "
      "max %8.1f\n",
      "qingwu.exe", sq.median, sq.p10, sq.p90, sq.min, sq.max);
  if (!options.bare_args.empty()) std::printf("  bare.exe runs with: %ls\n", options.bare_args.c_str());
  std::printf(
      "  %-22s median %8.1f ms   p10 %8.1f   p90 %8.1f   min %8.1f   "
      "max %8.1f\n",
      "bare.exe", sb.median, sb.p10, sb.p90, sb.min, sb.max);
  std::printf(
      "  phases (medians): input idle %.1f / %.1f ms, window found "
      "%.1f / %.1f ms (qingwu / bare)\n",
      Summarise(idle_q).median, Summarise(idle_b).median, Summarise(found_q).median,
      Summarise(found_b).median);
  const double start_ratio = sq.median / sb.median;
  std::printf("  ratio %.3f   target <= %.2f x bare   %s\n", start_ratio, kStartRatioTarget,
              Verdict(start_ratio <= kStartRatioTarget));

  std::printf("click: SendMessage(BM_CLICK) round trip, %d clicks each\n", options.clicks);
  std::printf(
      "  %-22s median %8.1f us   p10 %8.1f   p90 %8.1f   mean %8.1f   "
      "max %8.1f\n",
      "qingwu.exe price", cq.median, cq.p10, cq.p90, cq.mean, cq.max);
  std::printf(
      "  %-22s median %8.1f us   p10 %8.1f   p90 %8.1f   mean %8.1f   "
      "max %8.1f\n",
      "bare.exe unbound", cb.median, cb.p10, cb.p90, cb.mean, cb.max);
  const double click_ratio = cq.median / cb.median;
  std::printf("  ratio %.3f   target <= %.1f x unbound   %s\n", click_ratio, kClickRatioTarget,
              Verdict(click_ratio <= kClickRatioTarget));
  std::printf("  price click median %.1f us   target < %.0f us   %s\n", cq.median, kClickAbsoluteTargetUs,
              Verdict(cq.median < kClickAbsoluteTargetUs));

  std::printf(
      "footprint: files as given; memory %lu ms after the window is "
      "painted, median of %d runs\n",
      options.settle_ms, options.runs);
  std::printf("  %-22s %10.0f bytes (%.1f KiB)   target <= %.0f KiB   %s\n", "qingwu.exe file", size_q,
              KiB(size_q), KiB(kExeSizeTargetBytes), Verdict(size_q <= kExeSizeTargetBytes));
  std::printf("  %-22s %10.0f bytes (%.1f KiB)\n", "bare.exe file", size_b, KiB(size_b));
  std::printf(
      "  %-22s qingwu %8.0f KiB   bare %8.0f KiB   difference %+8.0f "
      "KiB   target <= +%.0f KiB   %s\n",
      "working set", KiB(wq.median), KiB(wb.median), KiB(wq.median - wb.median), KiB(kWorkingSetSlackBytes),
      Verdict(wq.median <= wb.median + kWorkingSetSlackBytes));
  std::printf("  %-22s qingwu %8.0f KiB   bare %8.0f KiB   difference %+8.0f KiB\n", "pagefile usage",
              KiB(fq.median), KiB(fb.median), KiB(fq.median - fb.median));

  std::printf("targets met: %d of %d\n", met, targets);
  return 0;
}

// The baseline program: one empty, painted top-level window of the main
// window's outer size, nothing else. With --button it also carries one plain
// push button at the price button's place, bound to nothing, so the click
// round trip of the program can be set against the cost of the button alone.
//
// For finding where the program's start-up time goes, further switches repeat
// parts of its start-up work; they load everything at run time so that the
// plain baseline's imports stay those of a bare program:
//   --load NAME.dll   LoadLibrary (repeatable)
//   --ole             OleInitialize
//   --icc             InitCommonControlsEx with the program's classes
//   --text            paint a Chinese text in the program's label font
#include <windows.h>

#include <commctrl.h>

#include <cstring>

namespace {

constexpr wchar_t kClass[] = L"BareWindow";
HFONT text_font = nullptr;  // --text

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      FillRect(dc, &ps.rcPaint, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

template <typename Function>
Function Find(const char* dll, const char* name) {
  HMODULE module = LoadLibraryA(dll);
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Handles the attribution switches; returns whether a plain button is wanted.
bool ApplySwitches(const char* command_line) {
  bool button = false;
  char copy[1024] = {};
  std::strncpy(copy, command_line ? command_line : "", sizeof copy - 1);
  for (char* word = std::strtok(copy, " "); word; word = std::strtok(nullptr, " ")) {
    if (std::strcmp(word, "--button") == 0) {
      button = true;
    } else if (std::strcmp(word, "--load") == 0) {
      if (char* name = std::strtok(nullptr, " ")) LoadLibraryA(name);
    } else if (std::strcmp(word, "--ole") == 0) {
      if (auto init = Find<HRESULT(WINAPI*)(LPVOID)>("ole32.dll", "OleInitialize")) init(nullptr);
    } else if (std::strcmp(word, "--text") == 0) {
      text_font =
          CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"宋体");
    } else if (std::strcmp(word, "--icc") == 0) {
      INITCOMMONCONTROLSEX controls{sizeof controls,
                                    ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
      if (auto init =
              Find<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>("comctl32.dll", "InitCommonControlsEx")) {
        init(&controls);
      }
    }
  }
  return button;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
  const bool with_button = ApplySwitches(command_line);

  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  if (!RegisterClassW(&wc)) return 1;

  HWND window = CreateWindowExW(0, kClass, L"Bare", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                CW_USEDEFAULT, CW_USEDEFAULT, 495, 398, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  if (with_button) {
    CreateWindowExW(0, L"BUTTON", L"Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 16, 301, 168,
                    56, window, reinterpret_cast<HMENU>(1), instance, nullptr);
  }
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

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
//   --controls        the program's system controls, made directly: a tab
//                     control with five pages, 17 radio boxes (four shown),
//                     three buttons, two tooltips; our layer's cost is what
//                     the program takes beyond this (needs --icc)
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

bool with_controls = false;  // --controls

void CreateControls(HWND window, HINSTANCE instance) {
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
                   HWND parent) {
    HWND hwnd =
        CreateWindowExW(0, cls, text, WS_CHILD | style, x, y, w, h, parent, nullptr, instance, nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
  };
  HWND tab =
      child(WC_TABCONTROLW, L"", WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 488, 248, window);
  const wchar_t* pages[] = {L"微博粉丝加V", L"转发评论", L"点赞|阅读|投票", L"热门话题", L"包月托管"};
  for (int i = 0; i < 5; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(pages[i]);
    SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  for (int i = 0; i < 17; ++i) {
    child(L"BUTTON",
          L"顶级粉：有头像，有博文，有粉丝，活跃更新，半年内掉粉包补3次（补粉数量累计不超过订单加粉总量）",
          (i < 4 ? WS_VISIBLE : 0) | WS_TABSTOP | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON | BS_MULTILINE |
              BS_VCENTER,
          8, 32 + (i % 4) * 48, 456, 32, tab);
  }
  child(L"STATIC", L"价格：", WS_VISIBLE, 8, 259, 192, 38, window);
  child(L"BUTTON", L"获取最新价格", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 16, 301, 168, 56,
        window);
  for (int i = 0; i < 2; ++i) {
    HWND button = child(L"BUTTON", L"24 小时自助下单", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, i ? 253 : 208,
                        i ? 265 : 301, i ? 77 : 168, i ? 22 : 56, window);
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               button, nullptr, instance, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = button;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = const_cast<wchar_t*>(L"反馈问题");
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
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
    } else if (std::strcmp(word, "--controls") == 0) {
      with_controls = true;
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
  if (with_controls) CreateControls(window, instance);
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

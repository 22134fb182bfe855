// The benchmark's yardstick: the program's main window written by hand in
// plain Win32, as one would without our layer. The same controls with the
// same classes, styles, fonts, texts, colours and places: the tab control with
// its five pages, 17 radio boxes (page 0 shown, 单选框2 checked), the price
// label, the push button, the two owner-drawn image buttons with one tooltip
// control for both, and the QR picture, stretched as the program does. The
// pictures are decoded at build time (bench/decode_ahead.py), the icons sit in
// the window class, and the units are created top first, so that they need no
// restacking. scripts/bench.sh compares a screenshot of both windows.
//
// Built with the program's flags and resources (icon, version block,
// manifest). With QINGWU_PHASE_TIMES it records the same start-up phases as
// the program.
#include <windows.h>
// after windows.h, which they need
#include <commctrl.h>
#include <uxtheme.h>

#include "chat_pixels.h"
#include "bench/phase_times.h"
#include "qr_pixels.h"
#include "vendor_config.h"

namespace {

using qingwu::MarkPhase;
using qingwu::PhaseSpan;

constexpr wchar_t kClass[] = L"HandmadeWindow";
constexpr wchar_t kPictureClass[] = L"HandmadePicture";
constexpr int kWidth = 495, kHeight = 398;

constexpr const wchar_t* kPages[] = {L"微博粉丝加V", L"转发评论", L"点赞|阅读|投票", L"热门话题",
                                     L"包月托管"};

struct Offer {
  int top, height;
  const wchar_t* caption;
};
// 单选框1 to 单选框17, page by page.
constexpr Offer kOffers[17] = {
    {32, 32, L"普通粉：微博普通粉，有掉粉风险，谨慎下单！"},
    {80, 32,
     L"顶级粉：有头像，有博文，有粉丝，活跃更新，半年内掉粉包补3次（补粉数量累计不超过订单加粉总量）"},
    {128, 32, L"达人粉：大量高质量粉丝+达人号关注，半年内掉粉包补3次（补粉数量累计不超过订单加粉总量）"},
    {176, 32, L"微博金V：必须满足下列条件，黄V用户，最近1个月微博直发条数>10条，粉丝数>1万"},
    {32, 32, L"刷量转发/评论：只保留转评数量，不显示转评人头像，20分钟后，转评内容会被屏蔽"},
    {80, 32, L"高级转发：随机转发语，可以显示转发人头像"},
    {128, 32, L"高级评论：人工撰写微博评论，正面引导方向，可以显示转发人头像"},
    {35, 32, L"微博点赞：刷量专用，不显示点赞头像，支持微博赞、评论赞、长微博赞。"},
    {73, 32, L"高级点赞：可显示头像，有机会冲热门评论，评论赞推荐使用高级赞"},
    {112, 32, L"博文阅读：支持普通微博、长微博、微博视频"},
    {32, 32, L"话题粉丝关注"},
    {76, 32, L"话题讨论量"},
    {120, 32, L"话题阅读量：热门话题必备"},
    {32, 56,
     L"明星套餐：每天维护 2 条微博，自动对新微博 40~50 次顶级转发、10~20 次人工评论、40~50 个点赞。"
     L"人工评论：针对微博撰写评论，为您的微博完美呈现真实人气，效果奇佳！"},
    {83, 56,
     L"企业套餐：每天维护 4 条微博，自动对新微博 50~120 次顶级转发、30~60 次人工评论、50~150 个高级赞；"
     L"高级赞会显示点赞头像"},
    {134, 56,
     L"阅读套餐：24小时监测，自动对一百条新微博增加3000~"
     L"5000阅读；可选择原创微博、转发微博、长微博和所有博文四种类型"},
    {184, 56, L"定制套餐：将要求告知客服（阅读量、转发量、评论量、点赞量），我们会为您定制专属套餐！"},
};
constexpr int kRedOffer = 13;  // 单选框13's caption is red

struct Picture {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;  // holds the bitmap for the window's life
  int width = 0, height = 0;
  COLORREF top_left = 0;
};

struct Window {
  HWND hwnd = nullptr;
  HWND order = nullptr, chat = nullptr, picture = nullptr;
  HWND radio[18] = {};
  HFONT song = nullptr;  // 宋体 12 px, the image buttons' caption font
  Picture qr, chat_picture;
} window;

Picture MakePicture(const unsigned char* bgra, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  Picture picture;
  HDC screen = GetDC(nullptr);
  picture.bitmap = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, bgra, &info, DIB_RGB_COLORS);
  picture.dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  SelectObject(picture.dc, picture.bitmap);
  picture.width = width;
  picture.height = height;
  picture.top_left = RGB(bgra[2], bgra[1], bgra[0]);
  return picture;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void Edge(HDC dc, const RECT& r, int top_left, int bottom_right) {
  FillSolid(dc, {r.left, r.top, r.right - 1, r.top + 1}, GetSysColor(top_left));
  FillSolid(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, GetSysColor(top_left));
  FillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, GetSysColor(bottom_right));
  FillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, GetSysColor(bottom_right));
}

// The two image buttons, drawn straight into the item's DC.
void DrawButton(const DRAWITEMSTRUCT& item) {
  const HDC dc = item.hDC;
  RECT rect = item.rcItem;
  const bool pressed = item.itemState & ODS_SELECTED;
  const bool focused = item.itemState & ODS_FOCUS;
  const int shift = pressed ? 1 : 0;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (item.hwndItem == window.order) {  // raised, with a caption
    if (focused) {
      FillSolid(dc, rect, RGB(0, 0, 0));
      InflateRect(&rect, -1, -1);
    }
    FillSolid(dc, rect, face);
    if (pressed) {
      Edge(dc, rect, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    } else {
      Edge(dc, rect, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
      RECT inner = rect;
      InflateRect(&inner, -1, -1);
      Edge(dc, inner, COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
    const wchar_t caption[] = L"24 小时自助下单";
    RECT area = item.rcItem;
    OffsetRect(&area, shift, shift);
    HGDIOBJ old_font = SelectObject(dc, window.song);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 0, 0));
    RECT measure = area;
    DrawTextW(dc, caption, -1, &measure, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    const int block = measure.bottom - measure.top;
    area.top += (area.bottom - area.top - block) / 2;
    area.bottom = area.top + block;
    DrawTextW(dc, caption, -1, &area, DT_WORDBREAK | DT_CENTER);
    SelectObject(dc, old_font);
    if (focused) {
      RECT focus{3, 3, item.rcItem.right - 3, item.rcItem.bottom - 3};
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, RGB(255, 255, 255));
      DrawFocusRect(dc, &focus);
    }
  } else {  // flat, the picture only
    FillSolid(dc, rect, face);
    if (pressed) Edge(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    const Picture& p = window.chat_picture;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    GdiTransparentBlt(dc, (width - p.width) / 2 + shift, (height - p.height) / 2 + shift, p.width, p.height,
                      p.dc, 0, 0, p.width, p.height, p.top_left);
  }
}

LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    const Picture& p = window.qr;
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, 0, 0, client.right, client.bottom, p.dc, 0, 0, p.width, p.height, SRCCOPY);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The radio boxes ask the tab control for their colours.
LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
    const HDC dc = reinterpret_cast<HDC>(wparam);
    SetTextColor(dc, reinterpret_cast<HWND>(lparam) == window.radio[kRedOffer] ? RGB(255, 0, 0) : 0);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DRAWITEM: DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)); return TRUE;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, HWND parent,
           HFONT font) {
  HWND hwnd = CreateWindowExW(0, cls, text, WS_CHILD | style, x, y, w, h, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (font) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return hwnd;
}

void AddTool(HWND tooltip, HWND button, const wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = button;
  tool.uId = reinterpret_cast<UINT_PTR>(button);
  tool.lpszText = const_cast<wchar_t*>(text);
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Top first: each new child goes to the bottom of its siblings.
void CreateUnits(HWND main) {
  const HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  window.song = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");

  Child(L"STATIC", L"价格：", WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | WS_CLIPSIBLINGS, 8, 259,
        192, 38, main, gui);
  Child(L"BUTTON", L"获取最新价格",
        WS_VISIBLE | BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER | WS_TABSTOP | WS_CLIPSIBLINGS, 16,
        301, 168, 56, main, gui);
  window.order =
      Child(L"BUTTON", L"24 小时自助下单", WS_VISIBLE | BS_OWNERDRAW | WS_TABSTOP | WS_CLIPSIBLINGS, 208, 301,
            168, 56, main, window.song);
  window.chat = Child(L"BUTTON", L"反馈问题", WS_VISIBLE | BS_OWNERDRAW | WS_TABSTOP | WS_CLIPSIBLINGS, 253,
                      265, 77, 22, main, window.song);
  {
    PhaseSpan span("tooltips");
    HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, main, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    AddTool(tooltip, window.order, L"今日头条、抖音、快手、小红书、微博、微信 24 小时自助下单");
    AddTool(tooltip, window.chat, L"反馈问题");
    SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  window.picture = Child(kPictureClass, L"", WS_VISIBLE | WS_CLIPSIBLINGS, 383, 264, 95, 95, main, nullptr);

  HWND tab =
      Child(WC_TABCONTROLW, L"", WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 488, 248, main, gui);
  for (int i = 0; i < 5; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(kPages[i]);
    SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  SetWindowSubclass(tab, TabProc, 1, 0);
  for (int number = 17; number >= 1; --number) {
    const Offer& offer = kOffers[number - 1];
    const DWORD shown = number <= 4 ? WS_VISIBLE : 0;  // only page 0 shows
    window.radio[number] =
        Child(L"BUTTON", offer.caption,
              shown | BS_AUTORADIOBUTTON | BS_MULTILINE | BS_LEFT | BS_VCENTER | WS_TABSTOP | WS_CLIPSIBLINGS,
              8, offer.top, 456, offer.height, tab, gui);
  }
  SetWindowTheme(window.radio[kRedOffer], L"", L"");
  PhaseSpan span("BM_SETCHECK");
  SendMessageW(window.radio[2], BM_SETCHECK, BST_CHECKED, 0);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  MarkPhase("process start to WinMain");
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  MarkPhase("initialise");

  WNDCLASSEXW wc{sizeof wc};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  if (!RegisterClassExW(&wc)) return 1;
  MarkPhase("window icons");
  WNDCLASSEXW pc{sizeof pc};
  pc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  pc.lpfnWndProc = PictureProc;
  pc.hInstance = instance;
  pc.hCursor = wc.hCursor;
  pc.lpszClassName = kPictureClass;
  RegisterClassExW(&pc);

  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  HWND main = CreateWindowExW(0, kClass, L"青梧速览 QQ：" QINGWU_VENDOR_QQ L" " QINGWU_VENDOR_SITE_HOST,
                              WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, kWidth,
                              kHeight, nullptr, nullptr, instance, nullptr);
  if (!main) return 1;
  window.hwnd = main;
  SendMessageW(main, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  MarkPhase("create the window");

  window.qr = MakePicture(kQrPixels, kQrPixelsWidth, kQrPixelsHeight);
  window.chat_picture = MakePicture(kChatPixels, kChatPixelsWidth, kChatPixelsHeight);
  CreateUnits(main);
  MarkPhase("create the 23 units");
  MarkPhase("parents and stacking order");
  MarkPhase("show the units");
  ShowWindow(main, SW_SHOW);
  MarkPhase("show the window");
  MarkPhase("apply the page");

  MSG msg;
  for (;;) {
    qingwu::EndStartUpWhenIdle("handmade");
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      SendMessageW(main, WM_CLOSE, 0, 0);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

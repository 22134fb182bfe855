#include "platform/gdi_helpers.h"

#include <cstring>
#include <utility>

#include "model/contrast.h"
#include "platform/dpi.h"
#include "model/geometry.h"

namespace qingwu::platform {

static_assert(sizeof(LOGFONTA) == sizeof(LogFontRecord));

bool HighContrastOn() {
  HIGHCONTRASTW contrast{sizeof contrast};
  return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

bool FixedBackgroundShows(Colour background) {
  return background != kDefaultColour && !HighContrastOn();
}

COLORREF SchemeBackground(Colour background) {
  return FixedBackgroundShows(background) ? static_cast<COLORREF>(background) : ::GetSysColor(COLOR_BTNFACE);
}

COLORREF SchemeText(Colour text, Colour background) {
  const COLORREF system_text = ::GetSysColor(COLOR_BTNTEXT);
  if (text == 0x000000 && background == kDefaultColour) return system_text;
  const auto fixed = static_cast<COLORREF>(text);
  if (HighContrastOn() || ContrastRatio(fixed, SchemeBackground(background)) < kMinimumContrast) {
    return system_text;
  }
  return fixed;
}

bool FocusCuesHidden(HWND window) {
  return (::SendMessageW(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
}

HTHEME ThemeOf(HWND window) {
  return ::IsAppThemed() ? ::GetWindowTheme(window) : nullptr;
}

UnitFont::UnitFont(FontRecord record, int dpi) {
  if (record != nullptr) {
    LOGFONTA font;
    std::memcpy(&font, record, sizeof font);
    // The record's rendering fields are replaced so that any stored font
    // renders the same way on every system.
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    font.lfHeight = ToDevice(font.lfHeight, dpi);
    font.lfWidth = ToDevice(font.lfWidth, dpi);
    // The face name is GBK like every other text of the program.
    LOGFONTW wide{};
    std::memcpy(&wide, &font, offsetof(LOGFONTA, lfFaceName));
    ::MultiByteToWideChar(936, 0, font.lfFaceName, -1, wide.lfFaceName, LF_FACESIZE);
    wide.lfFaceName[LF_FACESIZE - 1] = L'\0';
    made_.reset(::CreateFontIndirectW(&wide));
  }
  if (made_) return;
  stock_ = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (dpi == SystemDpi()) return;
  LOGFONTW stock{};
  if (::GetObjectW(stock_, sizeof stock, &stock) != sizeof stock) return;
  stock.lfHeight = ScaleBetween(stock.lfHeight, SystemDpi(), dpi);
  stock.lfWidth = ScaleBetween(stock.lfWidth, SystemDpi(), dpi);
  made_.reset(::CreateFontIndirectW(&stock));
}

void UnitFont::Rescale(HWND window, FontRecord record, int dpi) {
  UnitFont next(record, dpi);
  if (window) ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(next.get()), TRUE);
  *this = std::move(next);
}

}  // namespace qingwu::platform

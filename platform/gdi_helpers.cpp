#include "platform/gdi_helpers.h"

#include <cstring>

namespace qingwu::platform {

static_assert(sizeof(LOGFONTA) == sizeof(LogFontRecord));

UnitFont::UnitFont(FontRecord record) {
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
    // The face name is GBK like every other text of the program.
    LOGFONTW wide{};
    std::memcpy(&wide, &font, offsetof(LOGFONTA, lfFaceName));
    ::MultiByteToWideChar(936, 0, font.lfFaceName, -1, wide.lfFaceName, LF_FACESIZE);
    wide.lfFaceName[LF_FACESIZE - 1] = L'\0';
    made_.reset(::CreateFontIndirectW(&wide));
  }
  if (!made_) stock_ = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace qingwu::platform

#include "picture/picture_loader.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <iterator>
#include <new>

#include <jpeglib.h>
#include <jerror.h>  // warning codes; needs jpeglib.h first
#include <png.h>

namespace qingwu {
namespace {

bool SizeAcceptable(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return false;
  if (width > kMaxPictureSide || height > kMaxPictureSide) return false;
  return width * height * 4 <= kMaxPictureBytes;
}

// ---------------------------------------------------------------- JPEG ----

// A legitimate progressive JPEG has a dozen scans; a crafted one can have
// thousands of tiny scans that each cost a full pass over the coefficients.
constexpr int kMaxJpegScans = 500;
// Cap on libjpeg's whole-image coefficient buffers (progressive and
// multi-scan files); above it the library fails instead of allocating.
constexpr long kMaxJpegWorkMemory = 256L * 1024 * 1024;

struct JpegErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's err pointer can be cast back
  std::jmp_buf jump;
};

struct JpegProgress {
  jpeg_progress_mgr pub;  // first, for the same reason
  JpegErrorManager* err;
};

// Everything that has to survive the longjmp lives here, outside the frame
// that calls setjmp, so none of it becomes indeterminate after the jump. Its
// destructor is the decode's one cleanup, however the decode ended; libjpeg
// destroys a decompressor that was never created, or half made, as well.
struct JpegSession {
  jpeg_decompress_struct cinfo{};
  JpegErrorManager err{};
  JpegProgress progress{};
  ~JpegSession() { jpeg_destroy_decompress(&cinfo); }
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

void JpegOutputMessage(j_common_ptr) {}

// libjpeg only warns about damaged entropy data or a missing end of file and
// then pads with grey; a half-grey picture is worse than none, so such
// warnings abort the decode. Header oddities that do not hurt the pixels are
// let through.
void JpegEmitMessage(j_common_ptr cinfo, int msg_level) {
  if (msg_level >= 0) return;  // trace output
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) return;
  JpegErrorExit(cinfo);
}

void JpegProgressMonitor(j_common_ptr cinfo) {
  if (cinfo->is_decompressor) {
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxJpegScans) JpegErrorExit(cinfo);
  }
}

// One decoded row, grey or RGB, as opaque BGRA.
void RowToBgra(const JSAMPLE* src, std::size_t width, bool grey, std::uint8_t* dst) {
  for (std::size_t x = 0; x < width; ++x, dst += 4) {
    const JSAMPLE* pixel = grey ? src + x : src + 3 * x;
    dst[0] = pixel[grey ? 0 : 2];
    dst[1] = pixel[grey ? 0 : 1];
    dst[2] = pixel[0];
    dst[3] = 255;
  }
}

// Returns false on any failure, leaving the cleanup to the session. Only
// trivially destructible state is touched between setjmp and a possible
// longjmp; the output vector belongs to the caller and is merely grown
// through a pointer.
bool DecodeJpegInto(JpegSession* s, const std::uint8_t* data, std::size_t size,
                    std::vector<std::uint8_t>* out, int* width, int* height) {
  s->cinfo.err = jpeg_std_error(&s->err.pub);
  s->err.pub.error_exit = JpegErrorExit;
  s->err.pub.output_message = JpegOutputMessage;
  s->err.pub.emit_message = JpegEmitMessage;
  if (setjmp(s->err.jump)) return false;

  jpeg_create_decompress(&s->cinfo);
  j_decompress_ptr cinfo = &s->cinfo;
  cinfo->mem->max_memory_to_use = kMaxJpegWorkMemory;
  s->progress.pub.progress_monitor = JpegProgressMonitor;
  s->progress.err = &s->err;
  cinfo->progress = &s->progress.pub;

  jpeg_mem_src(cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!SizeAcceptable(cinfo->image_width, cinfo->image_height)) return false;

  // Not every libjpeg converts grey to RGB, so grey is expanded here.
  const bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
  cinfo->out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(cinfo);

  const int components = grey ? 1 : 3;
  if (cinfo->output_components != components || !SizeAcceptable(cinfo->output_width, cinfo->output_height)) {
    return false;
  }
  const std::size_t w = cinfo->output_width;
  JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(w * components), 1);

  // Reserved, not filled: pages are only touched as rows arrive, so a header
  // that promises a huge picture over a few bytes of data fails early and
  // cheaply.
  try {
    out->reserve(w * cinfo->output_height * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  while (cinfo->output_scanline < cinfo->output_height) {
    if (jpeg_read_scanlines(cinfo, row, 1) != 1) return false;
    const std::size_t at = out->size();
    try {
      out->resize(at + w * 4);
    } catch (const std::bad_alloc&) {
      return false;
    }
    RowToBgra(row[0], w, grey, out->data() + at);
  }

  jpeg_finish_decompress(cinfo);
  *width = static_cast<int>(cinfo->output_width);
  *height = static_cast<int>(cinfo->output_height);
  return true;
}

std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > ULONG_MAX) return std::nullopt;
  JpegSession session;
  Picture picture;
  if (!DecodeJpegInto(&session, bytes.data(), bytes.size(), &picture.pixels, &picture.width,
                      &picture.height)) {
    return std::nullopt;
  }
  return picture;
}

// ----------------------------------------------------------------- PNG ----

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Walks the chunk list: every chunk must fit in the file and the list must
// reach IEND. libpng allocates a chunk's buffer from its declared length
// before reading it, so a header claiming hundreds of megabytes in a 4 KiB
// file is refused here; a file cut anywhere before IEND counts as truncated.
bool PngChunksComplete(std::span<const std::uint8_t> bytes) {
  std::size_t at = sizeof kPngSignature;
  while (bytes.size() - at >= 12) {
    const std::size_t length = (std::size_t{bytes[at]} << 24) | (std::size_t{bytes[at + 1]} << 16) |
                               (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (length > bytes.size() - at - 12) return false;
    if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}

// Deflate cannot expand data by more than about 1032:1, and every PNG row
// holds a filter byte and at least one bit per pixel. A file too small to
// hold the rows its header promises is refused before the pixel buffer is
// allocated.
bool PngCouldHoldRows(std::size_t file_size, std::uint64_t width, std::uint64_t height) {
  constexpr std::uint64_t kMaxDeflateRatio = 1032;
  const std::uint64_t min_raw = height * (1 + (width + 7) / 8);
  return min_raw <= static_cast<std::uint64_t>(file_size) * kMaxDeflateRatio;
}

// Composites over white so a transparent edge looks right on the window's
// white background without any alpha blending at paint time.
void BlendOverWhite(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    if (a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 255u * (255u - a) + 127u) / 255u);
    }
    pixels[i + 3] = 255;
  }
}

// Frees what libpng holds for an image on every way out of the decode.
struct PngImage {
  png_image image;
  PngImage() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes) {
  if (!PngChunksComplete(bytes)) return std::nullopt;

  PngImage png;
  png_image& image = png.image;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!SizeAcceptable(image.width, image.height) ||
      !PngCouldHoldRows(bytes.size(), image.width, image.height)) {
    return std::nullopt;
  }
  image.format = PNG_FORMAT_BGRA;

  Picture picture;
  try {
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  const auto stride = static_cast<png_int_32>(image.width * 4);
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), stride, nullptr)) return std::nullopt;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  BlendOverWhite(picture.pixels);
  return picture;
}

}  // namespace

std::optional<Picture> DecodePicture(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    return DecodeJpeg(bytes);
  }
  if (bytes.size() >= sizeof kPngSignature &&
      std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
    return DecodePng(bytes);
  }
  return std::nullopt;
}

}  // namespace qingwu

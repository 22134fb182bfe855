// Scaling decoded pictures for displays of another scale.
#pragma once

#include <cstdint>
#include <optional>

#include "picture/picture_loader.h"

namespace qingwu {

// Resamples a picture to width x height by area averaging: each new pixel is
// the mean of the old pixels under it, weighted by how much of it each one
// covers. Smooth both ways, and a flat area keeps its colour exactly.
//
// With a key colour (0x00BBGGRR, as a COLORREF holds it), pixels of that
// colour are holes: a new pixel is the key when holes cover at least half of
// it, and otherwise the mean of the other pixels under it, moved off the key
// should it land on it. The transparent area keeps exactly the key colour
// and no edge pixel mixes the key into the picture.
Picture Resample(const Picture& source, int width, int height, std::optional<std::uint32_t> key);

}  // namespace qingwu

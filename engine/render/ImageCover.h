#pragma once
// The parts of an RGBA image that can show: rectangles, in texture coordinates (0 to 1, v down from
// the top row), that hold every texel with some alpha and a margin of `kMargin` texels around it, so
// that filtering at up to half the image's size still samples nothing outside them. Drawing an image
// as these rectangles rather than as one quad leaves out its see-through parts, which a CPU rasteriser
// would otherwise shade and blend for nothing. Found once, when the image is loaded, on a grid of at
// most kCellsAcross x kCellsAcross cells.
#include <cstdint>
#include <vector>

#include "engine/gui/GuiTypes.h"

class ImageCover {
public:
    static constexpr int kCellsAcross = 16;
    static constexpr int kMargin = 4;

    ImageCover() = default;
    // `pixels`: width x height RGBA8 texels, rows top first.
    ImageCover(const uint8_t* pixels, int width, int height);

    // Disjoint, in rows from the top; empty for an image with nothing to show.
    const std::vector<Rect>& rects() const { return rects_; }

private:
    std::vector<Rect> rects_;
};

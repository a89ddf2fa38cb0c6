// picture.h - capture's pictures: the tools' picture record and PNG files
// (common/picture.h) under capture's names, and reading the GL draw buffer.
//
// GL's rows come bottom first and are flipped on reading, so a grabbed
// picture is upright like every other.
// Not here: composing pictures (sheet.h), colour reduction
// (palette.h).
// Depends on GL and common/picture.h.
#pragma once

#include "common/picture.h"

namespace capture {

using common::blankPicture;
using common::Picture;
using common::readPng;
using common::scaledDown;
using common::writePng;

// The current viewport of the GL draw buffer (the 4:3 picture), upright.
// Empty when no GL context is current.
Picture grabFrame();

// The whole width x height of the draw buffer from its lower left corner,
// bars beside the picture included, upright. Empty when no GL context is
// current or the size is not positive.
Picture grabSurface(int width, int height);

}  // namespace capture

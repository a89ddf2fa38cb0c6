// icon.h - the program's icon for desktop menus: the title's aurora sky disc
// with the show's four-pointed star over its centre, round, on a clear
// background, painted afresh at each size rather than scaled down.
//
// Written as RGBA PNGs in the hicolor theme's layout:
//   OUTDIR/hicolor/NxN/apps/talvenhold.png   for N in IconSizes
// Not here: the content set (content.h); the icon is not part of it and the
// demo never reads it.
// Depends on assets/textures.h (the painters) and libpng.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// The sizes desktops ask for, and the 192 and 512 a web app's manifest asks for, px (square).
constexpr std::array<int, 9> IconSizes = {16, 24, 32, 48, 64, 128, 192, 256, 512};

// The icon's name in the theme (the desktop entry's Icon= key).
constexpr const char* IconName = "talvenhold";

// Paints the icon at size x size pixels into rgba (size * size * 4 bytes,
// R G B A, top row first, alpha not premultiplied). size is 1 .. 1024;
// false, with a reason, otherwise or when a painter fails.
bool paintIcon(int size, std::vector<uint8_t>& rgba, std::string& error);

// Writes every size under outDir/hicolor, making the folders as needed.
// False, with a reason, at the first failure.
bool writeIcons(const std::string& outDir, std::string& error);

}  // namespace assets

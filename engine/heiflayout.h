// The layout of a HEIF file read from its boxes alone, before libheif sees
// it: libheif sizes a grid or overlay picture from the grid's own numbers,
// not from the declared size (ispe) that the budget check reads, so a file
// of a few hundred bytes could ask it for gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The most tiles one grid may have (a 48-megapixel photo in 512-pixel tiles
// has 192).
constexpr uint32_t kMaxHeifGridTiles = 4096;

// Checks every picture the file describes: each declared size, and each grid
// and overlay canvas with its tile count, needs at most nBudget at
// nBytesPerPixel. False with the reason when one does not fit, or when the
// boxes that describe them are broken.
bool CheckHeifLayout(const uint8_t* p, size_t n, uint64_t nBudget, uint64_t nBytesPerPixel,
                     std::string& strError);

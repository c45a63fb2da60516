// Pictures made at test time for the image tests.
#pragma once

#include <cstdint>
#include <string>

#include "img.h"

// A picture with smooth gradients, fine texture and sharp edges, roughly
// what a photo gives a resampler and an encoder.
void MakePhotoLike(CImg& img, int nWidth, int nHeight, uint32_t nSeed = 1);

// A picture of one colour.
void MakeFlat(CImg& img, int nWidth, int nHeight, uint8_t b, uint8_t g, uint8_t r);

// Writes img as a JPEG file at that quality (fails the test on error).
void WriteJpeg(const CImg& img, const std::string& strPath, int nQuality = 90);

// Mean absolute difference of two pictures of one size, per channel value.
double MeanAbsDiff(const CImg& a, const CImg& b);

// Runs a shell command line; true when it exits with 0.
bool RunCommand(const std::string& strCommand);

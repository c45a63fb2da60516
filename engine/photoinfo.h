// Photo information carried from a source picture to its output: the EXIF
// orientation, whether the source is grey, and the EXIF block. Reading the
// orientation is a small bounds-checked walk of the first directory (it runs
// for every JPEG); filtering and writing the block is Exiv2's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a resize keeps of the source's photo information.
enum {
  METADATA_BASIC = 0,  // date and time taken, camera, exposure, artist, copyright
  METADATA_NONE = 1,   // nothing
  METADATA_ALL = 2,    // everything but the embedded thumbnail
};

struct CPhotoInfo {
  int nOrientation = 1;       // EXIF orientation 1..8, already applied to the pixels
  bool bGrey = false;         // the source has one channel (or a grey profile)
  std::vector<uint8_t> exif;  // the EXIF block from its TIFF header ("II" or "MM"); may be empty
};

// The orientation tag (0x0112) of a TIFF-structured EXIF block; 1 when there
// is none or it is out of 1..8.
int ReadExifOrientation(const uint8_t* pData, size_t cbData);

// The APP1 segment (marker, length, "Exif\0\0", block) that carries what
// nMode keeps of the block into an output of that pixel size, with
// orientation 1. Empty when nothing is kept, the block cannot be read, or it
// does not fit in one segment.
std::vector<uint8_t> MakeExifSegment(const std::vector<uint8_t>& exif, int nMode, int nWidth,
                                     int nHeight);

// The EXIF block of a TIFF file (its picture structure left out), empty when
// it has none.
std::vector<uint8_t> ExifFromTiffFile(const uint8_t* pData, size_t cbData);

// Puts a segment into a JPEG right after its start (and its JFIF segment,
// when the file begins with one).
void InsertJpegSegment(std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& segment);

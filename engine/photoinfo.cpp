#include "photoinfo.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <mutex>

namespace {

uint16_t Get16(const uint8_t* p, bool bLittle) {
  return bLittle ? static_cast<uint16_t>(p[0] | p[1] << 8) : static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t Get32(const uint8_t* p, bool bLittle) {
  return bLittle ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24)
                 : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
}

// Called before every use of Exiv2, on any thread. Besides silencing its log,
// it starts the XMP toolkit, whose lazy start on the first XMP packet (a TIFF
// can carry one) is not thread-safe; the lock guards what the toolkit
// registers later.
void QuietExiv2() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    static std::mutex xmpMutex;
    Exiv2::XmpParser::initialize(
        [](void* pMutex, bool bLock) {
          if (bLock) {
            static_cast<std::mutex*>(pMutex)->lock();
          } else {
            static_cast<std::mutex*>(pMutex)->unlock();
          }
        },
        &xmpMutex);
  });
}

// What the default keeps: when and with what the photo was taken, and who
// owns it. Tags by directory and number, as Exiv2 names some newer ones only
// by number.
bool KeptByBasic(const Exiv2::Exifdatum& d) {
  const std::string group = d.groupName();
  const uint16_t tag = d.tag();
  if (group == "Image") {
    switch (tag) {
      case 0x010f:  // Make
      case 0x0110:  // Model
      case 0x0132:  // DateTime
      case 0x013b:  // Artist
      case 0x8298:  // Copyright
        return true;
      default:
        return false;
    }
  }
  if (group == "Photo") {
    switch (tag) {
      case 0x829a:  // ExposureTime
      case 0x829d:  // FNumber
      case 0x8822:  // ExposureProgram
      case 0x8827:  // ISOSpeedRatings
      case 0x8830:  // SensitivityType
      case 0x8832:  // RecommendedExposureIndex
      case 0x9000:  // ExifVersion
      case 0x9003:  // DateTimeOriginal
      case 0x9004:  // DateTimeDigitized
      case 0x9010:  // OffsetTime
      case 0x9011:  // OffsetTimeOriginal
      case 0x9012:  // OffsetTimeDigitized
      case 0x9201:  // ShutterSpeedValue
      case 0x9202:  // ApertureValue
      case 0x9203:  // BrightnessValue
      case 0x9204:  // ExposureBiasValue
      case 0x9205:  // MaxApertureValue
      case 0x9207:  // MeteringMode
      case 0x9209:  // Flash
      case 0x920a:  // FocalLength
      case 0x9290:  // SubSecTime
      case 0x9291:  // SubSecTimeOriginal
      case 0x9292:  // SubSecTimeDigitized
      case 0xa402:  // ExposureMode
      case 0xa403:  // WhiteBalance
      case 0xa404:  // DigitalZoomRatio
      case 0xa405:  // FocalLengthIn35mmFilm
      case 0xa406:  // SceneCaptureType
      case 0xa432:  // LensSpecification
      case 0xa433:  // LensMake
      case 0xa434:  // LensModel
        return true;
      default:
        return false;
    }
  }
  return false;
}

// Picture structure of a TIFF file: meaningless once the pixels are a JPEG.
bool IsTiffStructure(const Exiv2::Exifdatum& d) {
  if (d.groupName() != "Image") return false;
  switch (d.tag()) {
    case 0x010f: case 0x0110: case 0x0132: case 0x013b: case 0x8298: case 0x0112:
    case 0x010e: case 0x0131: case 0x8769: case 0x8825:
      return false;
    default:
      return true;
  }
}

}  // namespace

int ReadExifOrientation(const uint8_t* p, size_t n) {
  if (!p || n < 8) return 1;
  bool bLittle;
  if (p[0] == 'I' && p[1] == 'I')
    bLittle = true;
  else if (p[0] == 'M' && p[1] == 'M')
    bLittle = false;
  else
    return 1;
  if (Get16(p + 2, bLittle) != 42) return 1;
  const uint32_t ifd = Get32(p + 4, bLittle);
  if (ifd > n || n - ifd < 2) return 1;
  const unsigned count = Get16(p + ifd, bLittle);
  for (unsigned i = 0; i < count; ++i) {
    const size_t at = ifd + 2 + static_cast<size_t>(i) * 12;
    if (at + 12 > n) return 1;
    if (Get16(p + at, bLittle) != 0x0112) continue;
    const uint16_t type = Get16(p + at + 2, bLittle);
    int v;
    if (type == 3)  // SHORT
      v = Get16(p + at + 8, bLittle);
    else if (type == 4)  // LONG
      v = static_cast<int>(std::min<uint32_t>(Get32(p + at + 8, bLittle), 9));
    else
      return 1;
    return v >= 1 && v <= 8 ? v : 1;
  }
  return 1;
}

std::vector<uint8_t> MakeExifSegment(const std::vector<uint8_t>& exif, int nMode, int nWidth,
                                     int nHeight) {
  std::vector<uint8_t> segment;
  if (nMode == METADATA_NONE || exif.size() < 8) return segment;
  QuietExiv2();
  try {
    Exiv2::ExifData data;
    const Exiv2::ByteOrder order =
        Exiv2::ExifParser::decode(data, exif.data(), static_cast<uint32_t>(exif.size()));
    if (order == Exiv2::invalidByteOrder) return segment;
    Exiv2::ExifThumb(data).erase();
    if (nMode == METADATA_ALL) {
      // The pixels are upright and of the output's size now.
      data["Exif.Image.Orientation"] = static_cast<uint16_t>(1);
      if (data.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != data.end()) {
        data["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(nWidth);
        data["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(nHeight);
      }
    } else {
      for (auto it = data.begin(); it != data.end();)
        it = KeptByBasic(*it) ? std::next(it) : data.erase(it);
    }
    if (data.empty()) return segment;
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, data);
    // One APP1 segment holds at most 65533 bytes after its marker.
    const size_t length = 2 + 6 + blob.size();
    if (blob.empty() || length > 65535) return segment;
    segment.reserve(2 + length);
    const uint8_t head[] = {0xFF, 0xE1, static_cast<uint8_t>(length >> 8),
                            static_cast<uint8_t>(length & 0xFF), 'E', 'x', 'i', 'f', 0, 0};
    segment.assign(head, head + sizeof head);
    segment.insert(segment.end(), blob.begin(), blob.end());
  } catch (...) {
    // Exiv2 reports a broken block by throwing; the output then goes without.
    segment.clear();
  }
  return segment;
}

std::vector<uint8_t> ExifFromTiffFile(const uint8_t* pData, size_t cbData) {
  std::vector<uint8_t> out;
  QuietExiv2();
  try {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(pData, static_cast<long>(cbData));
    if (!image.get()) return out;
    image->readMetadata();
    Exiv2::ExifData data = image->exifData();
    for (auto it = data.begin(); it != data.end();) {
      const std::string group = it->groupName();
      const bool bKeep = (group == "Image" && !IsTiffStructure(*it)) || group == "Photo" ||
                         group == "GPSInfo";
      it = bKeep ? std::next(it) : data.erase(it);
    }
    if (data.empty()) return out;
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
    out.assign(blob.begin(), blob.end());
  } catch (...) {
    out.clear();
  }
  return out;
}

void InsertJpegSegment(std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& segment) {
  if (segment.empty() || jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return;
  size_t at = 2;
  if (jpeg[2] == 0xFF && jpeg[3] == 0xE0 && jpeg.size() >= 6) {
    const size_t len = static_cast<size_t>(jpeg[4]) << 8 | jpeg[5];
    if (2 + 2 + len <= jpeg.size()) at = 2 + 2 + len;
  }
  jpeg.insert(jpeg.begin() + static_cast<ptrdiff_t>(at), segment.begin(), segment.end());
}

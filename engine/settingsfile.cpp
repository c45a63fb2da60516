/*
 * Converts the resize settings and the profile block to and from fixed-size byte images, and hands
 * those to the platform file helpers. Saving settings fills a 256-byte buffer at fixed offsets and
 * writes it in one call. Loading first puts the old files' defaults into a record, then lets the
 * decoder overwrite what the bytes read cover. The profile needs no coding by field, as its struct
 * is itself the file image; just its quality byte is adjusted on the way in and out.
 */
#include "settingsfile.h"

#include <cstring>

#include "atomicfile.h"

namespace {

void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Each byte is widened before its shift: promoted to plain int, a top byte of 0x80 or more would
// be shifted into the sign bit.
uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Offsets of the file form.
enum : size_t {
  OFS_WIDTH = 0,
  OFS_HEIGHT = 4,
  OFS_PORTRAIT = 8,
  // Two bytes, low byte first; byte 9 before it belongs to no field and is written as 0.
  OFS_FILESIZE = 10,
  OFS_QUALITY = 12,
  OFS_ASPECT = 13,
  OFS_INTERP = 14,
  OFS_ROTATION = 15,
  // Former reserved bytes (0 in older files, which reads as the default).
  OFS_METADATA = 16,
  OFS_NO_ENLARGE = 17,
  // 1 with a rotation byte of 0: ROTATE_UPRIGHT. A reader that does not know
  // the byte sees the rotation off, which also keeps photos upright.
  OFS_UPRIGHT = 18,
  OFS_KEEP_FOLDERS = 19,
};

// The defaults of the versions that wrote the oldest files, for the fields
// a short file does not cover.
constexpr int STORED_DEFAULT_WIDTH = 320;
constexpr int STORED_DEFAULT_HEIGHT = 240;
constexpr int STORED_DEFAULT_ROTATION = ROTATE_CLOCKWISE;

void NormaliseQualityOnLoad(PROFILE_BLOCK& block) {
  if (block.byQuality == 0) block.byQuality = 80;
  if (block.byQuality > 100) block.byQuality = 100;
}

// A 0 becomes 1 here but 80 on load, so a block saved with 0 reads back as 1.
void NormaliseQualityOnSave(PROFILE_BLOCK& block) {
  if (block.byQuality < 1) block.byQuality = 1;
  if (block.byQuality > 100) block.byQuality = 100;
}

}  // namespace

void EncodeResizeSettings(const CResizeSettings& record, uint8_t (&bytes)[RESIZE_FILE_SIZE]) {
  // The parameter is a reference to the array, so sizeof gives 256, not a pointer's size. Bytes
  // without a field stay 0.
  std::memset(bytes, 0, sizeof bytes);
  PutLE32(bytes + OFS_WIDTH, static_cast<uint32_t>(record.m_nWidth));
  PutLE32(bytes + OFS_HEIGHT, static_cast<uint32_t>(record.m_nHeight));
  bytes[OFS_PORTRAIT] = static_cast<uint8_t>(record.m_bPortrait);
  bytes[OFS_FILESIZE] = static_cast<uint8_t>(record.m_nFileSizeKB);
  bytes[OFS_FILESIZE + 1] = static_cast<uint8_t>(record.m_nFileSizeKB >> 8);
  bytes[OFS_QUALITY] = static_cast<uint8_t>(record.m_nQuality);
  bytes[OFS_ASPECT] = static_cast<uint8_t>(record.m_nAspectMode);
  bytes[OFS_INTERP] = static_cast<uint8_t>(record.m_nInterpolation);
  // ROTATE_UPRIGHT is 0x100 and would be cut to 0 in one byte, hence the flag; the rotation byte
  // stays 0, which the decoder requires before it honours the flag.
  if (record.m_nRotation == ROTATE_UPRIGHT)
    bytes[OFS_UPRIGHT] = 1;
  else
    bytes[OFS_ROTATION] = static_cast<uint8_t>(record.m_nRotation);
  bytes[OFS_METADATA] = static_cast<uint8_t>(record.m_nMetadata);
  bytes[OFS_NO_ENLARGE] = static_cast<uint8_t>(record.m_bNoEnlarge);
  bytes[OFS_KEEP_FOLDERS] = static_cast<uint8_t>(record.m_bKeepFolders);
}

void DecodeResizeSettings(const uint8_t* bytes, size_t nLength, CResizeSettings& record) {
  // A field is taken whole or not at all: with 11 bytes, the file size (offset 10, width 2) needs
  // 12 and keeps the record's value.
  auto covers = [nLength](size_t offset, size_t width) { return offset + width <= nLength; };
  // The signed cast lets a negative width survive the round trip: FF FF FF FF reads as -1.
  if (covers(OFS_WIDTH, 4)) record.m_nWidth = static_cast<int32_t>(GetLE32(bytes + OFS_WIDTH));
  if (covers(OFS_HEIGHT, 4)) record.m_nHeight = static_cast<int32_t>(GetLE32(bytes + OFS_HEIGHT));
  if (covers(OFS_PORTRAIT, 1)) record.m_bPortrait = bytes[OFS_PORTRAIT];
  if (covers(OFS_FILESIZE, 2))
    record.m_nFileSizeKB = bytes[OFS_FILESIZE] | bytes[OFS_FILESIZE + 1] << 8;
  if (covers(OFS_QUALITY, 1)) record.m_nQuality = bytes[OFS_QUALITY];
  if (covers(OFS_ASPECT, 1)) record.m_nAspectMode = bytes[OFS_ASPECT];
  if (covers(OFS_INTERP, 1)) record.m_nInterpolation = bytes[OFS_INTERP];
  if (covers(OFS_ROTATION, 1)) record.m_nRotation = bytes[OFS_ROTATION];
  if (covers(OFS_METADATA, 1)) record.m_nMetadata = bytes[OFS_METADATA];
  if (covers(OFS_NO_ENLARGE, 1)) record.m_bNoEnlarge = bytes[OFS_NO_ENLARGE];
  // A length that covers byte 18 also covers byte 15. A non-zero rotation byte wins over the flag.
  if (covers(OFS_UPRIGHT, 1) && bytes[OFS_UPRIGHT] != 0 && bytes[OFS_ROTATION] == 0)
    record.m_nRotation = ROTATE_UPRIGHT;
  if (covers(OFS_KEEP_FOLDERS, 1)) record.m_bKeepFolders = bytes[OFS_KEEP_FOLDERS];
}

std::optional<CResizeSettings> LoadResizeSettings(const std::string& path) {
  uint8_t bytes[RESIZE_FILE_SIZE] = {};
  size_t nRead = 0;
  if (!platform::ReadFileHead(path, bytes, sizeof bytes, nRead)) return std::nullopt;
  CResizeSettings record;
  // Must precede the decoding, which leaves uncovered fields as they are.
  record.m_nWidth = STORED_DEFAULT_WIDTH;
  record.m_nHeight = STORED_DEFAULT_HEIGHT;
  record.m_nRotation = STORED_DEFAULT_ROTATION;
  DecodeResizeSettings(bytes, nRead, record);
  return record;
}

bool SaveResizeSettings(const std::string& path, const CResizeSettings& record) {
  uint8_t bytes[RESIZE_FILE_SIZE];
  EncodeResizeSettings(record, bytes);
  return platform::WriteFileAtomically(path, bytes, sizeof bytes);
}

bool LoadProfile(const std::string& path, PROFILE_BLOCK& block) {
  uint8_t bytes[PROFILE_SIZE];
  size_t nRead = 0;
  bool bRead = platform::ReadFileHead(path, bytes, sizeof bytes, nRead);
  if (bRead) std::memcpy(&block, bytes, nRead);
  // Runs after a failed read too, so a fresh block, whose quality is 0, leaves with 80.
  NormaliseQualityOnLoad(block);
  return bRead;
}

bool SaveProfile(const std::string& path, PROFILE_BLOCK& block) {
  NormaliseQualityOnSave(block);
  return platform::WriteFileAtomically(path, &block, sizeof block);
}

// RESIZE.DAT (the settings record, 256 bytes) and PROF.DAT (the profile,
// 1024 bytes). Both are written whole to a temporary file and renamed into
// place, so a crash leaves the old or the new file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "resize.h"

constexpr size_t RESIZE_FILE_SIZE = 256;
constexpr size_t PROFILE_SIZE = 1024;

// The profile kept in PROF.DAT; bytes other than the two fields are carried
// through unchanged.
struct PROFILE_BLOCK {
  uint8_t byReserved0 = 0;
  uint8_t byQuality = 0;        // 1..100; a stored 0 reads as 80
  uint8_t byReserved2 = 0;
  uint8_t byJoinlyStarted = 0;  // 1 once the sign-up viewer has been started
  uint8_t abyReserved[PROFILE_SIZE - 4] = {};
};
static_assert(sizeof(PROFILE_BLOCK) == PROFILE_SIZE, "PROF.DAT is 1024 bytes");

// The 256-byte file form of a record: widths as listed, little-endian, the
// narrower fields keeping only their low bits.
void EncodeResizeSettings(const CResizeSettings& record, uint8_t (&bytes)[RESIZE_FILE_SIZE]);

// Overwrites the fields of record that the first nLength bytes fully cover.
void DecodeResizeSettings(const uint8_t* bytes, size_t nLength, CResizeSettings& record);

// Settings with the defaults, overwritten from the file; none when the
// file cannot be opened for reading. Bytes after 256 are ignored. The fields
// a short file does not cover keep the defaults such files were written with
// (320 x 240, clockwise), not those of fresh settings.
std::optional<CResizeSettings> LoadResizeSettings(const std::string& path);

// Writes the 256-byte file form. False when the file could not be written;
// the old file is then unchanged.
bool SaveResizeSettings(const std::string& path, const CResizeSettings& record);

// Reads up to 1024 bytes into the block (the rest keep their values), then
// normalises byQuality: 0 becomes 80, above 100 becomes 100. Returns whether
// a file was read; the block is normalised either way.
bool LoadProfile(const std::string& path, PROFILE_BLOCK& block);

// Normalises byQuality to 1..100, then writes all 1024 bytes.
bool SaveProfile(const std::string& path, PROFILE_BLOCK& block);

// The description of a record shown in the main view: up to four paragraphs
// separated by an empty line, in the language given (1041 Japanese,
// otherwise English).
std::string FormatSettingsText(const CResizeSettings& record, int nLangId);
std::string FormatSettingsText(const CResizeSettings& record);

// Conversion of pixels described by an embedded ICC profile to sRGB, with
// Little CMS 2. A transform is built once per distinct profile and kind of
// row and kept for the life of the process; pictures without a profile never
// come here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CColourTransform {
 public:
  // What the rows handed to Apply hold.
  enum Input {
    INPUT_BGR,            // 3 bytes a pixel, blue first
    INPUT_GREY_IN_BGR,    // 3 equal bytes a pixel (a grey picture widened)
    INPUT_CMYK,           // 4 bytes a pixel, 0 = no ink
    INPUT_CMYK_INVERTED,  // 4 bytes a pixel, 0 = full ink (Adobe's JPEGs)
  };

  // The transform from the profile to sRGB for rows of that kind, or nullptr
  // when the profile cannot be read or does not describe such rows (the
  // pixels are then taken as they are). Safe to call from several threads.
  static std::shared_ptr<const CColourTransform> ForProfile(const uint8_t* pProfile, size_t cbProfile,
                                                            Input kind);
  // The transform to sRGB for BGR rows whose colours have these primaries
  // and white point (CIE x, y of red, green, blue and white) and sRGB's tone
  // curve, as HEIF's colour description (nclx) gives them.
  static std::shared_ptr<const CColourTransform> ForPrimaries(const double (&adXy)[8]);
  // How many transforms the cache holds (for tests).
  static size_t CachedCount();

  ~CColourTransform();
  CColourTransform(const CColourTransform&) = delete;
  CColourTransform& operator=(const CColourTransform&) = delete;

  // Converts nPixels pixels of pIn (the kind given above) to 24-bit BGR sRGB
  // at pOut; pOut may equal pIn for the 3-byte kinds. Safe to call from
  // several threads at once.
  void Apply(const uint8_t* pIn, uint8_t* pOut, int nPixels) const;

  // The kind of the transform's output: a grey profile gives grey rows.
  bool IsGrey() const { return m_bGrey; }

 private:
  CColourTransform() = default;
  void* m_hTransform = nullptr;
  bool m_bGrey = false;
};

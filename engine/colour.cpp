#include "colour.h"

#include <lcms2.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// A grey row widened to BGR: one channel read, two skipped.
constexpr cmsUInt32Number kGreyInBgr = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);

struct Cache {
  std::mutex mutex;
  // Keyed by the profile's bytes and the row kind; failures are kept too
  // (as nullptr), so a broken profile is parsed once.
  std::map<std::pair<std::string, int>, std::shared_ptr<const CColourTransform>> map;
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // lives to the end, as threads may still use it
  return *cache;
}

// Little CMS reports errors through a handler; the engine reports them as
// "no transform", so the message is dropped.
void IgnoreError(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

CColourTransform::~CColourTransform() {
  if (m_hTransform) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(m_hTransform));
}

std::shared_ptr<const CColourTransform> CColourTransform::ForProfile(const uint8_t* pProfile,
                                                                     size_t cbProfile, Input kind) {
  if (!pProfile || cbProfile < 128) return nullptr;
  Cache& cache = TheCache();
  auto key = std::make_pair(std::string(reinterpret_cast<const char*>(pProfile), cbProfile),
                            static_cast<int>(kind));
  std::lock_guard<std::mutex> lock(cache.mutex);
  auto it = cache.map.find(key);
  if (it != cache.map.end()) return it->second;

  static std::once_flag once;
  std::call_once(once, [] { cmsSetLogErrorHandler(IgnoreError); });

  std::shared_ptr<CColourTransform> result;
  cmsHPROFILE hIn = cmsOpenProfileFromMem(pProfile, static_cast<cmsUInt32Number>(cbProfile));
  if (hIn) {
    // Kept as a number: a profile may name a colour space the enumeration
    // does not list.
    const cmsUInt32Number space = static_cast<cmsUInt32Number>(cmsGetColorSpace(hIn));
    cmsUInt32Number inFormat = 0;
    bool bGrey = false;
    switch (kind) {
      case INPUT_BGR:
        if (space == static_cast<cmsUInt32Number>(cmsSigRgbData)) inFormat = TYPE_BGR_8;
        break;
      case INPUT_GREY_IN_BGR:
        if (space == static_cast<cmsUInt32Number>(cmsSigGrayData)) {
          inFormat = kGreyInBgr;
          bGrey = true;
        }
        break;
      case INPUT_CMYK:
        if (space == static_cast<cmsUInt32Number>(cmsSigCmykData)) inFormat = TYPE_CMYK_8;
        break;
      case INPUT_CMYK_INVERTED:
        if (space == static_cast<cmsUInt32Number>(cmsSigCmykData)) inFormat = TYPE_CMYK_8_REV;
        break;
    }
    if (inFormat != 0) {
      // A grey picture stays grey: its tones go to sRGB's tone curve and the
      // three bytes stay equal, so the output is still a grey JPEG.
      cmsHPROFILE hOut = nullptr;
      cmsUInt32Number outFormat = TYPE_BGR_8;
      if (bGrey) {
        cmsToneCurve* curve = nullptr;
        // sRGB's curve: the IEC 61966-2-1 parameters of a type 4 curve.
        const cmsFloat64Number params[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(nullptr, 4, params);
        if (curve) {
          hOut = cmsCreateGrayProfile(cmsD50_xyY(), curve);
          cmsFreeToneCurve(curve);
        }
        outFormat = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);
      } else {
        hOut = cmsCreate_sRGBProfile();
      }
      if (hOut) {
        // No one-pixel cache, so that several threads may share a transform.
        cmsHTRANSFORM h = cmsCreateTransform(hIn, inFormat, hOut, outFormat, INTENT_PERCEPTUAL,
                                             cmsFLAGS_NOCACHE);
        cmsCloseProfile(hOut);
        if (h) {
          result.reset(new CColourTransform);
          result->m_hTransform = h;
          result->m_bGrey = bGrey;
        }
      }
    }
    cmsCloseProfile(hIn);
  }
  cache.map.emplace(std::move(key), result);
  return result;
}

std::shared_ptr<const CColourTransform> CColourTransform::ForPrimaries(const double (&adXy)[8]) {
  const cmsCIExyY white = {adXy[6], adXy[7], 1.0};
  const cmsCIExyYTRIPLE primaries = {
      {adXy[0], adXy[1], 1.0}, {adXy[2], adXy[3], 1.0}, {adXy[4], adXy[5], 1.0}};
  const cmsFloat64Number params[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, params);
  if (!curve) return nullptr;
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE h = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  if (!h) return nullptr;
  cmsUInt32Number n = 0;
  std::vector<uint8_t> bytes;
  if (cmsSaveProfileToMem(h, nullptr, &n) && n > 128) {
    bytes.resize(n);
    if (!cmsSaveProfileToMem(h, bytes.data(), &n)) bytes.clear();
  }
  cmsCloseProfile(h);
  if (bytes.size() < 128) return nullptr;
  // The header's creation time would make every such profile a new one for
  // the cache: the same primaries must give the same bytes.
  std::fill(bytes.begin() + 24, bytes.begin() + 36, uint8_t(0));
  return ForProfile(bytes.data(), bytes.size(), INPUT_BGR);
}

size_t CColourTransform::CachedCount() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.map.size();
}

void CColourTransform::Apply(const uint8_t* pIn, uint8_t* pOut, int nPixels) const {
  if (nPixels <= 0) return;
  cmsDoTransform(static_cast<cmsHTRANSFORM>(m_hTransform), pIn, pOut,
                 static_cast<cmsUInt32Number>(nPixels));
  if (m_bGrey) {
    // Only the first byte of each pixel was converted; widen it again.
    for (int x = 0; x < nPixels; ++x) pOut[3 * x + 1] = pOut[3 * x + 2] = pOut[3 * x];
  }
}

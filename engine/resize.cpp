#include "resize.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "img.h"
#include "jpegtrial.h"
#include "newfile.h"
#include "pathfuncs.h"

bool CResizeSettings::operator==(const CResizeSettings& other) const {
  return m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight &&
         m_bPortrait == other.m_bPortrait && m_nFileSizeKB == other.m_nFileSizeKB &&
         m_nQuality == other.m_nQuality && m_nAspectMode == other.m_nAspectMode &&
         m_nInterpolation == other.m_nInterpolation && m_nRotation == other.m_nRotation &&
         m_nMetadata == other.m_nMetadata && m_bNoEnlarge == other.m_bNoEnlarge &&
         m_bKeepFolders == other.m_bKeepFolders;
}

int CResizeSettings::ComputeTarget(int nSrcWidth, int nSrcHeight, CSize& sizeOut) const {
  int nTargetW = m_nWidth;
  int nTargetH = m_nHeight;
  // Portrait only turns a landscape target; a square or tall one stays.
  if (m_bPortrait && nTargetW > nTargetH) std::swap(nTargetW, nTargetH);

  if (m_nAspectMode == ASPECT_STRETCH) {
    sizeOut = CSize(nTargetW, nTargetH);
    if (m_bNoEnlarge && nSrcWidth > 0 && nSrcHeight > 0)
      sizeOut = CSize(std::min(nTargetW, nSrcWidth), std::min(nTargetH, nSrcHeight));
    // A stored side of 0 (or below) still gives a picture.
    sizeOut = CSize(std::max(sizeOut.cx, 1), std::max(sizeOut.cy, 1));
    return ROTATE_OFF;
  }

  // Turn the source when its orientation differs from the target's; a square
  // target has no orientation unless portrait is on.
  bool bRotate = false;
  if (m_nRotation != ROTATE_OFF && nSrcWidth != nSrcHeight) {
    bRotate = (nSrcWidth > nSrcHeight && nTargetW < nTargetH) ||
              (nSrcWidth < nSrcHeight && nTargetW > nTargetH) ||
              (m_bPortrait && nSrcWidth > nSrcHeight);
  }
  int nRotation = ROTATE_OFF;
  CSize size(nSrcWidth, nSrcHeight);
  if (bRotate && m_nRotation == ROTATE_UPRIGHT) {
    // The photo keeps its orientation; the rectangle takes it.
    std::swap(nTargetW, nTargetH);
    bRotate = false;
  } else if (bRotate) {
    nRotation = m_nRotation == ROTATE_CLOCKWISE ? ROTATE_CLOCKWISE : ROTATE_COUNTERCLOCKWISE;
    size = CSize(nSrcHeight, nSrcWidth);
  }

  if (m_nAspectMode == ASPECT_INSCRIBE)
    InscribeSize(size, nTargetW, nTargetH);
  else
    OutscribeSize(size, nTargetW, nTargetH);
  // The source's own size, turned as the output is.
  const CSize own = bRotate ? CSize(nSrcHeight, nSrcWidth) : CSize(nSrcWidth, nSrcHeight);
  if (m_bNoEnlarge && own.cx > 0 && own.cy > 0 && (size.cx > own.cx || size.cy > own.cy))
    size = own;
  sizeOut = size;
  return nRotation;
}

bool OutputFitsBudget(CSize size, bool bSizeLimit) {
  if (size.cx < 1 || size.cy < 1 || size.cx > RESIZE_MAX_SIDE || size.cy > RESIZE_MAX_SIDE)
    return false;
  // The picture and a turned copy (3 bytes a pixel each); the size search
  // keeps float coefficients (6 bytes a pixel at 4:2:0) and its encodings;
  // a fixed quality encodes row by row.
  const uint64_t pixels = static_cast<uint64_t>(size.cx) * static_cast<uint64_t>(size.cy);
  const uint64_t need = pixels * (bSizeLimit ? 14 : 7);
  return need <= CImg::GetMemoryBudget();
}

int SearchQualityForSize(int nLimitKB, const std::function<int64_t(int nTrial)>& fnTrial,
                         int& nQuality) {
  const int64_t limit = static_cast<int64_t>(nLimitKB) * 1024;
  int q = 100;
  int step = 33;
  for (;;) {
    bool bFitted = false;
    while (q > 0) {
      const int64_t size = fnTrial(q);
      if (size <= 0) return SEARCH_FAILED;
      if (size < limit) {
        if (step == 1) {
          nQuality = q > 100 ? 100 : q;
          return SEARCH_FOUND;
        }
        q += step;
        bFitted = true;
        break;
      }
      q -= step;
    }
    if (!bFitted) q += step;
    step /= 2;
    if (step == 0) return SEARCH_EXHAUSTED;
  }
}

namespace {

// Writes the encoding to a new temporary file; a name taken in the meantime
// is replaced by a fresh one, so nothing is ever overwritten.
bool WriteTempFile(std::string& strPath, const std::vector<uint8_t>& data, std::string& strError) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (attempt > 0) MakeTempFileName(strPath, ".jpg");
    // Temporary files are private to the user.
    const int err = WriteNewFile(strPath, data.data(), data.size(), 0600);
    if (err == 0) return true;
    if (err != EEXIST) {
      strError = "cannot write " + strPath + ": " + std::strerror(err);
      return false;
    }
  }
  strError = "cannot create a temporary file";
  return false;
}

}  // namespace

bool CResize::ResizeFile(const std::string& strSource, std::vector<uint8_t>* pEncoded) {
  m_output.Remove();
  m_strError.clear();
  m_nQualityUsed = 0;
  m_sizeOutput = CSize();

  // Decoding and scaling are one pass: the decoder hands its rows to the
  // resampler (shrinking on load where that leaves twice the target), and the
  // turn, when due, is applied to the small result.
  int nRotation = ROTATE_OFF;
  std::string strTooLarge;
  auto cancelled = [this] { return m_fnCancelled && m_fnCancelled(); };
  auto target = [&](CSize src) {
    if (cancelled()) {
      strTooLarge = "cancelled";
      return CSize();  // the loader stops before the pixels
    }
    CSize out;
    nRotation = ComputeTarget(src.cx, src.cy, out);
    if (!OutputFitsBudget(out, m_nFileSizeKB != 0)) {
      strTooLarge = "output of " + std::to_string(out.cx) + "x" + std::to_string(out.cy) +
                    " pixels is larger than JPEG allows or the memory budget of " +
                    std::to_string(CImg::GetMemoryBudget() >> 20) + " MB";
      return CSize();  // refused by the loader before it takes pixel memory
    }
    return nRotation != ROTATE_OFF ? CSize(out.cy, out.cx) : out;
  };
  CImg img;
  CSize sizeSource;
  CPhotoInfo info;
  if (img.LoadFileScaled(strSource, target, m_nInterpolation, sizeSource, &info) != 0) {
    m_strError = strTooLarge.empty() ? img.GetLastError() : strTooLarge;
    return false;
  }
  if (nRotation != ROTATE_OFF && !img.Rotate90(nRotation == ROTATE_CLOCKWISE ? 0 : 1)) {
    m_strError = "out of memory";
    return false;
  }
  if (cancelled()) {
    m_strError = "cancelled";
    return false;
  }

  // What is kept of the photo information goes in front of the pixels; the
  // size limit counts it.
  std::vector<uint8_t> segment =
      m_nMetadata == METADATA_BASIC || m_nMetadata == METADATA_ALL
          ? MakeExifSegment(info.exif, m_nMetadata, img.GetWidth(), img.GetHeight())
          : std::vector<uint8_t>();
  const bool bGrey = info.bGrey;

  std::vector<uint8_t> chosen;
  int nQuality = m_nQuality;
  if (m_nFileSizeKB == 0) {
    if (!img.EncodeJpeg(nQuality, chosen, bGrey) || chosen.empty()) {
      m_strError = img.GetLastError();
      return false;
    }
  } else {
    // Trials encode into memory; repeated qualities (every trial above 100 is
    // an encoding at 100) are answered from what was already measured. Only
    // fitting encodings are kept, as only one of those can be the result.
    const int64_t limit = static_cast<int64_t>(m_nFileSizeKB) * 1024;
    CJpegTrialEncoder encoder;
    if (!encoder.Prepare(img.GetBits(), img.GetPitch(), img.GetWidth(), img.GetHeight(), bGrey)) {
      m_strError = "out of memory";
      return false;
    }
    std::string strEncodeError;
    std::map<int, std::pair<int64_t, std::vector<uint8_t>>> trials;
    auto trial = [&](int nTrial) -> int64_t {
      const int q = nTrial > 100 ? 100 : nTrial;
      if (cancelled()) {
        strEncodeError = "cancelled";
        return -1;  // ends the search as a failed encoding
      }
      auto it = trials.find(q);
      if (it == trials.end()) {
        std::vector<uint8_t> data;
        int64_t size = encoder.Encode(q, data, strEncodeError)
                           ? static_cast<int64_t>(data.size() + segment.size())
                           : -1;
        if (size >= limit) data.clear();
        it = trials.emplace(q, std::make_pair(size, std::move(data))).first;
      }
      if (m_fnTrialObserver) m_fnTrialObserver(nTrial, it->second.first);
      return it->second.first;
    };
    int nOutcome = SearchQualityForSize(m_nFileSizeKB, trial, nQuality);
    if (nOutcome == SEARCH_EXHAUSTED && !segment.empty()) {
      // The limit comes first: when even quality 1 does not fit with the
      // photo information, the file goes without it.
      segment.clear();
      trials.clear();
      nOutcome = SearchQualityForSize(m_nFileSizeKB, trial, nQuality);
    }
    switch (nOutcome) {
      case SEARCH_FOUND:
        chosen = std::move(trials[nQuality].second);
        break;
      case SEARCH_FAILED:
        m_strError = strEncodeError.empty() ? "the encoding came out empty" : strEncodeError;
        return false;
      default:
        m_strError = "even quality 1 is larger than " + std::to_string(m_nFileSizeKB) + " KB";
        return false;
    }
  }
  InsertJpegSegment(chosen, segment);
  std::string strOutput;
  MakeTempFileName(strOutput, ".jpg");
  if (!WriteTempFile(strOutput, chosen, m_strError)) return false;
  m_output = CTempFile(strOutput);
  if (pEncoded != nullptr) *pEncoded = std::move(chosen);
  m_nQualityUsed = nQuality < 1 ? 1 : (nQuality > 100 ? 100 : nQuality);
  m_sizeOutput = CSize(img.GetWidth(), img.GetHeight());
  return true;
}

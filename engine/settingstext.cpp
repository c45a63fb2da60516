// The description of a settings record shown in the main view's panel.
#include <algorithm>

#include "settingsfile.h"
#include "strformat.h"
#include "quillmonstrings.h"

using platform::FormatResString;

// Fills up to four paragraphs in a fixed order, joins them, then adds the metadata and no-enlarge
// texts. Each wording is a Japanese and English resource pair picked by the text lambda, so both
// languages share one path; ja only decides an argument order.
std::string FormatSettingsText(const CResizeSettings& r, int nLangId) {
  const bool ja = platform::IsJapanese(nLangId);
  auto text = [nLangId](int nJa, int nEn) { return quillmon::LoadLangString(nJa, nEn, nLangId); };
  using namespace quillmon;  // the texts' names

  // These are the sides as the text shows them. The portrait flag puts the shorter one first
  // whatever the record's order, so 1024 x 768 reads as 768 x 1024. The rotation paragraph below
  // compares this same pair.
  int w = r.m_nWidth, h = r.m_nHeight;
  if (r.m_bPortrait) {
    w = std::min(r.m_nWidth, r.m_nHeight);
    h = std::max(r.m_nWidth, r.m_nHeight);
  }
  const std::string size = FormatResString(text(IDS_WIDTH_HEIGHT_JA, IDS_WIDTH_HEIGHT_EN).c_str(), w, h);

  std::string paragraphs[4];
  if (r.m_nAspectMode == ASPECT_INSCRIBE || r.m_nAspectMode == ASPECT_OUTSCRIBE) {
    const std::string word = r.m_nAspectMode == ASPECT_INSCRIBE ? text(IDS_INSCRIBING_JA, IDS_INSCRIBING_EN)
                                                                : text(IDS_OUTSCRIBING_JA, IDS_OUTSCRIBING_EN);
    // The Japanese template names the rectangle first, the English one the mode.
    const std::string& first = ja ? size : word;
    const std::string& second = ja ? word : size;
    paragraphs[0] = FormatResString(text(IDS_FIT_KEEPING_ASPECT_JA, IDS_FIT_KEEPING_ASPECT_EN).c_str(),
                                    first.c_str(), second.c_str());
  } else {
    paragraphs[0] = FormatResString(text(IDS_FIT_STRETCHED_JA, IDS_FIT_STRETCHED_EN).c_str(), size.c_str());
  }

  // Only the low 16 bits count as a limit. Zero there means no limit and gives the slot to the
  // quality text, so 65536 reads the same as 0.
  const int nLimit = r.m_nFileSizeKB & 0xFFFF;
  if (nLimit != 0)
    paragraphs[1] = FormatResString(text(IDS_FILE_SIZE_LIMIT_JA, IDS_FILE_SIZE_LIMIT_EN).c_str(), nLimit);
  else
    paragraphs[1] = FormatResString(text(IDS_QUALITY_JA, IDS_QUALITY_EN).c_str(), r.m_nQuality & 0xFF);

  // This paragraph stays empty when rotation is off, or when the rectangle is square and the
  // portrait flag is not set, as no orientation then stands out. A rectangle of 800 x 600 names
  // portrait images, one of 600 x 800 landscape images.
  if (r.m_nRotation != ROTATE_OFF) {
    // The word names the images that get turned.
    std::string orientation;
    if (r.m_bPortrait)
      orientation = text(IDS_LANDSCAPE_JA, IDS_LANDSCAPE_EN);
    else if (w > h)
      orientation = text(IDS_PORTRAIT_JA, IDS_PORTRAIT_EN);
    else if (w < h)
      orientation = text(IDS_LANDSCAPE_JA, IDS_LANDSCAPE_EN);
    if (!orientation.empty() && r.m_nRotation == ROTATE_UPRIGHT) {
      // Those images keep their orientation; the rectangle is turned.
      paragraphs[2] = FormatResString(text(IDS_UPRIGHT_TEXT_JA, IDS_UPRIGHT_TEXT_EN).c_str(),
                                      orientation.c_str());
    } else if (!orientation.empty()) {
      // Any rotation value that is not off, upright or clockwise reads as counter-clockwise.
      const std::string direction = r.m_nRotation == ROTATE_CLOCKWISE
                                        ? text(IDS_CLOCKWISE_JA, IDS_CLOCKWISE_EN)
                                        : text(IDS_COUNTER_CLOCKWISE_JA, IDS_COUNTER_CLOCKWISE_EN);
      paragraphs[2] =
          FormatResString(text(IDS_ROTATED_JA, IDS_ROTATED_EN).c_str(), orientation.c_str(), direction.c_str());
    }
  }

  std::string method;
  switch (r.m_nInterpolation) {
    case INTERP_BICUBIC: method = text(IDS_BICUBIC_JA, IDS_BICUBIC_EN); break;
    case INTERP_BILINEAR: method = text(IDS_BILINEAR_JA, IDS_BILINEAR_EN); break;
    case INTERP_NEAREST: method = text(IDS_NEAREST_NEIGHBOUR_JA, IDS_NEAREST_NEIGHBOUR_EN); break;
    // Values outside the three named methods share this text.
    default: method = text(IDS_NO_INTERPOLATION_JA, IDS_NO_INTERPOLATION_EN); break;
  }
  paragraphs[3] = FormatResString(text(IDS_INTERPOLATION_JA, IDS_INTERPOLATION_EN).c_str(), method.c_str());

  std::string out;
  for (const std::string& p : paragraphs) {
    if (p.empty()) continue;
    // The separator goes in front of a paragraph and only once there is text, so a skipped
    // paragraph leaves no double gap.
    if (!out.empty()) out += "\n\n";
    out += p;
  }
  // What the outputs keep of the photo information, and whether smaller
  // photos stay as they are.
  using namespace quillmon;
  // These texts bring their own separator without testing out, so they rely on the paragraphs
  // above having produced text. Any other metadata value reads as none kept.
  if (r.m_nMetadata == METADATA_BASIC)
    out += "\n\n" + text(IDS_INFO_BASIC_JA, IDS_INFO_BASIC_EN);
  else if (r.m_nMetadata == METADATA_ALL)
    out += "\n\n" + text(IDS_INFO_ALL_JA, IDS_INFO_ALL_EN);
  else
    out += "\n\n" + text(IDS_INFO_NONE_JA, IDS_INFO_NONE_EN);
  if (r.GetNoEnlarge()) out += "\n\n" + text(IDS_ONLY_SHRINK_JA, IDS_ONLY_SHRINK_EN);
  return out;
}

std::string FormatSettingsText(const CResizeSettings& record) {
  return FormatSettingsText(record, platform::GetSystemDefaultLangID());
}

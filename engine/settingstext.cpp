// The description of a settings record shown in the main view's panel.
#include <algorithm>

#include "settingsfile.h"
#include "strformat.h"
#include "quillmonstrings.h"

using platform::FormatResString;

std::string FormatSettingsText(const CResize& r, int nLangId) {
  const bool ja = platform::IsJapanese(nLangId);
  auto text = [nLangId](int nJa, int nEn) { return quillmon::LoadLangString(nJa, nEn, nLangId); };

  int w = r.m_nWidth, h = r.m_nHeight;
  if (r.m_bPortrait) {
    w = std::min(r.m_nWidth, r.m_nHeight);
    h = std::max(r.m_nWidth, r.m_nHeight);
  }
  const std::string size = FormatResString(text(152, 179).c_str(), w, h);

  std::string paragraphs[4];
  if (r.m_nAspectMode == ASPECT_INSCRIBE || r.m_nAspectMode == ASPECT_OUTSCRIBE) {
    const std::string word =
        r.m_nAspectMode == ASPECT_INSCRIBE ? text(166, 169) : text(167, 170);
    // The Japanese template names the rectangle first, the English one the mode.
    const std::string& first = ja ? size : word;
    const std::string& second = ja ? word : size;
    paragraphs[0] = FormatResString(text(150, 168).c_str(), first.c_str(), second.c_str());
  } else {
    paragraphs[0] = FormatResString(text(151, 178).c_str(), size.c_str());
  }

  const int nLimit = r.m_nFileSizeKB & 0xFFFF;
  if (nLimit != 0)
    paragraphs[1] = FormatResString(text(153, 180).c_str(), nLimit);
  else
    paragraphs[1] = FormatResString(text(154, 181).c_str(), r.m_nQuality & 0xFF);

  if (r.m_nRotation != ROTATE_OFF) {
    // The word names the images that get turned.
    std::string orientation;
    if (r.m_bPortrait)
      orientation = text(156, 182);
    else if (w > h)
      orientation = text(157, 183);
    else if (w < h)
      orientation = text(156, 182);
    if (!orientation.empty() && r.m_nRotation == ROTATE_UPRIGHT) {
      // Those images keep their orientation; the rectangle is turned.
      paragraphs[2] = FormatResString(text(IDS_UPRIGHT_TEXT_JA, IDS_UPRIGHT_TEXT_EN).c_str(),
                                      orientation.c_str());
    } else if (!orientation.empty()) {
      const std::string direction =
          r.m_nRotation == ROTATE_CLOCKWISE ? text(158, 172) : text(159, 160);
      paragraphs[2] =
          FormatResString(text(155, 171).c_str(), orientation.c_str(), direction.c_str());
    }
  }

  std::string method;
  switch (r.m_nInterpolation) {
    case INTERP_BICUBIC: method = text(163, 175); break;
    case INTERP_BILINEAR: method = text(164, 176); break;
    case INTERP_NEAREST: method = text(165, 177); break;
    default: method = text(162, 174); break;
  }
  paragraphs[3] = FormatResString(text(161, 173).c_str(), method.c_str());

  std::string out;
  for (const std::string& p : paragraphs) {
    if (p.empty()) continue;
    if (!out.empty()) out += "\n\n";
    out += p;
  }
  // What the outputs keep of the photo information, and whether smaller
  // photos stay as they are.
  using namespace quillmon;
  if (r.m_nMetadata == METADATA_BASIC)
    out += "\n\n" + text(IDS_INFO_BASIC_JA, IDS_INFO_BASIC_EN);
  else if (r.m_nMetadata == METADATA_ALL)
    out += "\n\n" + text(IDS_INFO_ALL_JA, IDS_INFO_ALL_EN);
  else
    out += "\n\n" + text(IDS_INFO_NONE_JA, IDS_INFO_NONE_EN);
  if (r.GetNoEnlarge()) out += "\n\n" + text(IDS_ONLY_SHRINK_JA, IDS_ONLY_SHRINK_EN);
  return out;
}

std::string FormatSettingsText(const CResize& record) {
  return FormatSettingsText(record, platform::GetSystemDefaultLangID());
}

#include "resbitmap.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include "pictures.h"

const wxColour TRANSPARENT_KEY(255, 0, 255);

wxImage LoadResourceImage(int nId) {
  const platform::EmbeddedResource* pRes = quillmon::FindPicture(nId);
  if (pRes == nullptr) return wxImage();
  wxMemoryInputStream stream(pRes->pData, pRes->cbSize);
  wxImage image;
  // Quietly: a picture that does not decode is shown as nothing.
  wxLogNull noLog;
  if (!image.LoadFile(stream, wxBITMAP_TYPE_BMP)) return wxImage();
  return image;
}

wxBitmap LoadResourceBitmap(int nId) {
  wxImage image = LoadResourceImage(nId);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxCursor LoadResourceCursor(int nId) {
  wxImage image = LoadResourceImage(nId);
  if (!image.IsOk()) return wxCursor(wxCURSOR_ARROW);
  int x = 0;
  int y = 0;
  if (nId == quillmon::IDC_POINTING_HAND) {
    x = 6;
    y = 0;
  } else if (nId == quillmon::IDC_OPEN_HAND) {
    x = 10;
    y = 8;
  }
  image.SetMaskColour(TRANSPARENT_KEY.Red(), TRANSPARENT_KEY.Green(), TRANSPARENT_KEY.Blue());
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, x);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, y);
  return wxCursor(image);
}

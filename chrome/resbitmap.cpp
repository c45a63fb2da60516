/*
 * Looks up an embedded picture by number, decodes it with the image engine and turns it into a
 * bitmap, cursor or icon. A failure travels as an invalid wxImage. The bitmap is then invalid too,
 * the cursor becomes the arrow and the icon is skipped.
 */
#include "resbitmap.h"

#include "imgbitmap.h"
#include "pictures.h"

const wxColour TRANSPARENT_KEY(255, 0, 255);

wxImage LoadResourceImage(int nId) {
  const platform::EmbeddedResource* pRes = quillmon::FindPicture(nId);
  // The image engine's BMP reader: wxWidgets' garbles RLE8 pictures whose
  // width is not a multiple of 4.
  CImg img;
  if (pRes == nullptr || img.LoadFromMemory(pRes->pData, pRes->cbSize) != 0) return wxImage();
  return MakeImage(img);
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
  // The cursor takes its mask and hot spot from the image when it is constructed, so both must be
  // set first.
  image.SetMaskColour(TRANSPARENT_KEY.Red(), TRANSPARENT_KEY.Green(), TRANSPARENT_KEY.Blue());
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, x);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, y);
  return wxCursor(image);
}

wxIconBundle LoadWindowIcons() {
  wxIconBundle icons;
  for (int nId : {quillmon::IDI_WINDOW_16, quillmon::IDI_WINDOW_32, quillmon::IDI_WINDOW_48}) {
    wxImage image = LoadResourceImage(nId);
    if (!image.IsOk()) continue;
    // Set before the conversion to wxBitmap, which carries the mask on into the icon.
    image.SetMaskColour(TRANSPARENT_KEY.Red(), TRANSPARENT_KEY.Green(), TRANSPARENT_KEY.Blue());
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    icons.AddIcon(icon);
  }
  return icons;
}

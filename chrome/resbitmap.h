// The program's embedded pictures and cursors as wxWidgets objects. Every
// picture goes through LoadResourceImage, so the decoder can be swapped in
// one place.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

// The transparent colour of the title button pictures and the cursors.
extern const wxColour TRANSPARENT_KEY;

// The picture of that number; an invalid image when it is missing or cannot
// be decoded.
wxImage LoadResourceImage(int nId);
wxBitmap LoadResourceBitmap(int nId);

// Cursor 5300 (pointing hand) or 5301 (open hand) with its hot spot;
// the standard arrow when the picture is missing.
wxCursor LoadResourceCursor(int nId);

// The program's icon at every size it is embedded in (the window icon the
// task bar and window switcher show); empty when none can be decoded.
wxIconBundle LoadWindowIcons();

// The logic of the settings dialogs, apart from their windows: size presets,
// validation, the linked check box and radio groups, and the navigator's
// frame over a preview larger than its area.
#pragma once

#include "geometry.h"
#include "resize.h"

// Control ids of the size radios.
enum {
  IDC_SIZE_160X120 = 1003,
  IDC_SIZE_320X240 = 1004,
  IDC_SIZE_640X480 = 1005,
  IDC_SIZE_800X600 = 1006,
  IDC_SIZE_1024X768 = 1007,
  IDC_SIZE_1280X1024 = 1008,
  IDC_SIZE_1600X1200 = 1009,
  IDC_SIZE_32X32 = 1026,
  IDC_SIZE_64X64 = 1012,
  IDC_SIZE_128X128 = 1013,
  IDC_SIZE_256X256 = 1014,
  IDC_SIZE_512X512 = 1015,
  IDC_SIZE_1024X1024 = 1016,
  IDC_SIZE_2048X2048 = 1017,
  IDC_SIZE_CUSTOM = 1018,
};

struct SizePreset {
  int nRadioId;
  int nWidth;
  int nHeight;
};

// The fourteen presets in the order the radios are searched.
extern const SizePreset kSizePresets[14];

// The radio to check for the record: the first preset equal to (width, height),
// or to (height, width) when portrait is on; IDC_SIZE_CUSTOM when none is.
int MatchSizePreset(const CResizeSettings& record);

// The preset of a radio id, or nullptr (for IDC_SIZE_CUSTOM and unknown ids).
const SizePreset* FindSizePreset(int nRadioId);

enum {
  SETTINGS_VALID = 0,
  SETTINGS_BAD_SIZE = 1,      // custom width or height outside 16..4096
  SETTINGS_BAD_FILESIZE = 2,  // file size limit outside 1..8192 KB
};

// Checks what the dialog holds; with bFileSizeMode off the limit is ignored.
int ValidateSettings(bool bCustomSize, int nWidth, int nHeight, bool bFileSizeMode,
                     int nFileSizeKB);
// The same check of a record's size and limit; it only reports.
int ValidateSettings(const CResizeSettings& settings, bool bCustomSize, bool bFileSizeMode);

// Puts a record in the form the dialog's OK hands out: without file size
// mode (quality mode) the limit is 0.
void NormaliseSettings(CResizeSettings& settings, bool bFileSizeMode);

// A check box that enables two or three radios (retain aspect: inscribe /
// outscribe; auto rotation: clockwise / counter-clockwise / turn the size and
// keep the photo upright). The value is 0 when off, 1 or 2 for the first two
// radios and nThirdValue (non-zero) for the third; nThirdValue 0: no third.
struct ToggleGroup {
  bool bOn = false;
  bool bFirst = false;
  bool bSecond = false;
  bool bThird = false;
};

// The group's marks for a stored value, as the resize reads it: 0 leaves all
// unchecked, 1 checks the box and the first radio, nThirdValue the third,
// any other value the box and the second (the resize outscribes or turns
// counter-clockwise for it).
ToggleGroup ToggleGroupFromValue(int nValue, int nThirdValue = 0);

// The value after a click in the group; turning the box on with no radio
// marked marks the third where there is one (the default), else the first.
// Off keeps the radio marks for a later on.
int ToggleGroupValue(ToggleGroup& group, int nThirdValue = 0);

// Where the frame over the shown part of a result of sizeResult goes in the
// navigator, whose scaled picture lies at rcImage; ptPan is the top-left of
// the shown part and sizeShown its size, in result pixels.
CRect NavigatorFrame(const CRect& rcImage, CSize sizeResult, CSize ptPan, CSize sizeShown);

// The frame rcStart dragged by (dx, dy), kept inside rcImage without changing
// its size (left and top first, then right and bottom).
CRect DragNavigatorFrame(const CRect& rcStart, int dx, int dy, const CRect& rcImage);

// The pan position (result pixels) for a frame at rcFrame.
CSize PanFromNavigatorFrame(const CRect& rcFrame, const CRect& rcImage, CSize sizeResult);

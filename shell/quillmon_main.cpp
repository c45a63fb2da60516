// The resizer's program: the application object does everything.
#include "quillmonapp.h"

wxIMPLEMENT_APP(CQuillmonApp);

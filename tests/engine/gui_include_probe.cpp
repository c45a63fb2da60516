// Must not compile: the engine has no GUI headers on its include path.
#include <wx/defs.h>
#include "resize.h"

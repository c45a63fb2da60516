#include "paintpump.h"

#include <wx/app.h>

#include "eventqueue.h"

void PumpPaintMessages() {
  // Events posted to wxWidgets' own queue (CallAfter, QueueEvent) are handled
  // from an idle source, which the window system's loop may run meanwhile.
  wxApp* pApp = wxTheApp;
  bool bSuspend = pApp != nullptr;
  if (bSuspend) pApp->SuspendProcessingOfPendingEvents();
  platform::DeliverPendingPaints();
  if (bSuspend) pApp->ResumeProcessingOfPendingEvents();
}

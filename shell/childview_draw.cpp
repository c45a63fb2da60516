// What the view paints: its surface, the panels and the buttons.
#include "childview.h"

void CChildView::DrawStatusText(wxDC*) {}

// Drop intake: files and folder trees dropped on the view.
#include "childview.h"

void CChildView::OnDropFiles(const std::vector<std::string>&) {}
void CChildView::AcceptDroppedFiles() {}

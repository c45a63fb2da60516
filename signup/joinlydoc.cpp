/*
 * Makes the document class creatable at run time and adds nothing to wxDocument's handling of new
 * documents.
 */
#include "joinlydoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CJoinlyDoc, wxDocument);

bool CJoinlyDoc::OnNewDocument() { return wxDocument::OnNewDocument(); }

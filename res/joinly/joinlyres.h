// Joinly's string table: texts by number. The viewer's few texts are the same
// in Japanese and English.
#pragma once

#include <string>

namespace joinly {

// The application title, "Joinly".
constexpr int IDS_APP_TITLE = 57344;
// The document template's string, parts separated by '\n': window title,
// document name, new-document name, filter name, filter extension, document
// type id, document type name.
constexpr int IDR_MAINFRAME = 128;

// The text with that number (UTF-8), or "" when the table has none.
std::string LoadString(int nId);

// Part nIndex (0-based) of a '\n'-separated template string, "" past the end.
std::string GetTemplateStringPart(const std::string& strTemplate, int nIndex);

}  // namespace joinly

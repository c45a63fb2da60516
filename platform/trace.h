// A record of what the windows show, for tests that drive the whole program
// from outside: with SNAPFIT_TRACE set to a file path, each Trace call adds
// one line to that file. Without it, nothing is written and nothing is kept.
#pragma once

#include <string>

namespace platform {

// Whether SNAPFIT_TRACE names a file to write to (read once). Callers that
// would build a line on a paint ask first, so an untraced run pays nothing.
bool TraceEnabled();

// Appends strLine (line feeds turned into " | ") and a line feed, whole.
void Trace(const std::string& strLine);

// Traces "strKey strValue" when strValue differs from the last value traced
// for that key (a window that paints the same text again adds no line).
void TraceState(const std::string& strKey, const std::string& strValue);

}  // namespace platform

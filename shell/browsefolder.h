// The folder chooser behind BrowseForFolder (pathfuncs.h), and a way for
// tests to answer it without showing it.
#pragma once

#include <functional>
#include <string>

// While set, BrowseForFolder calls the hook instead of showing the chooser:
// it receives the prompt and answers as the chooser would (true with the
// folder in strFolder). An empty hook restores the chooser.
void SetBrowseForFolderHook(std::function<bool(const std::string& strPrompt,
                                               std::string& strFolder)> hook);

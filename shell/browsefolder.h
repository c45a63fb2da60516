// The folder chooser, and a way for tests to answer it without showing it.
#pragma once

#include <functional>
#include <string>

// Shows the folder chooser with the prompt, opened in strFolder when that is
// a folder. The chooser can make a new folder and takes a typed path. True
// when the user chose a folder, then in strFolder; strFolder is left
// untouched on cancel.
bool BrowseForFolder(const std::string& strPrompt, std::string& strFolder);

// While set, BrowseForFolder calls the hook instead of showing the chooser:
// it receives the prompt and answers as the chooser would (true with the
// folder in strFolder). An empty hook restores the chooser.
void SetBrowseForFolderHook(std::function<bool(const std::string& strPrompt,
                                               std::string& strFolder)> hook);

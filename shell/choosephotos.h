// The choosers that add photos to the list without a drop: one for picture
// files (several at once), one for a folder; and a way for tests to answer
// them without showing them.
#pragma once

#include <functional>
#include <string>
#include <vector>

class wxWindow;

// Shows the file chooser for pictures (a picture filter, several files may
// be picked) over pParent, opened in strStart when that is a folder. True
// with the chosen files in arrPaths (file-system bytes); false on cancel.
bool ChoosePhotoFiles(wxWindow* pParent, const std::string& strStart, std::vector<std::string>& arrPaths);

// Shows the folder chooser for a folder of photos. True with the folder in
// strFolder; false on cancel.
bool ChoosePhotoFolder(wxWindow* pParent, const std::string& strStart, std::string& strFolder);

// While set, both choosers call the hook instead of showing themselves:
// bFolder tells which one was asked for, and the hook answers as the chooser
// would (true with the paths). An empty hook restores the choosers.
void SetChoosePhotosHook(std::function<bool(bool bFolder, std::vector<std::string>& arrPaths)> hook);

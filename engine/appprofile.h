// PROF.DAT in the state folder (GetStateFolder): read once before any window exists, written
// once after all windows are gone, and only when this run read it.
#pragma once

#include <string>

#include "settingsfile.h"

class CAppProfile {
 public:
  // Reads the profile at strPath (a missing or short file leaves the block
  // or its tail zero) and normalises it; from now on Save writes it back.
  void Load(const std::string& strPath);

  // Writes the block back when Load ran. A file marked read-only (no write
  // permission for its owner) or that cannot be written is left as it is,
  // silently. Returns whether the file was written.
  bool Save();

  PROFILE_BLOCK m_Profile;
  std::string m_strProfPath;
  bool m_bLoaded = false;
};

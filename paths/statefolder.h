// Which folder holds the state files (RESIZE.DAT, PROF.DAT, IMG.DAT).
// A program folder that is the user's own (a per-user install) holds them
// beside the programs, as it always has. A program folder the user cannot
// write, or one a package manager owns, leaves them in the user's XDG
// folders: the settings in $XDG_CONFIG_HOME/snapfit/, the photo list in
// $XDG_STATE_HOME/snapfit/.
#pragma once

#include <string>

enum StateFile {
  STATE_SETTINGS,  // RESIZE.DAT and PROF.DAT
  STATE_LIST,      // IMG.DAT
};

// A file of this name in the program folder marks it as owned by a package
// manager: the programs write nothing there and install no update into it,
// even when the user (root) could.
constexpr char PACKAGE_MARKER_NAME[] = "package-managed";

// True when the program folder (ending with '/') is the user's to write:
// not marked as a package's, and writable by this process.
bool IsProgramFolderUsers(const std::string& strProgramFolder);

// The rule itself, without looking at the system: the folder (ending with
// '/') for that kind of state file. Relative or empty XDG values are ignored
// as the XDG base directory rules say; without them and without a home the
// program folder is used.
std::string ChooseStateFolder(StateFile kind, const std::string& strProgramFolder,
                              bool bProgramFolderUsers, const char* pszConfigHome,
                              const char* pszStateHome, const char* pszHome);

// The folder for that kind of state file of the running program, ending with
// '/'. An XDG folder is made (private to the user) when missing.
std::string GetStateFolder(StateFile kind);

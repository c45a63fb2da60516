// qinstall: checks and installs an update package into its own folder.
//   qinstall /fv PACKAGE             check it completely, keep it as cached copy
//   qinstall /i PACKAGE /norestart   check it and install it
// Nothing is done in a program folder that is not the user's (a package's).
#include <string>
#include <vector>

#include "install.h"
#include "pathfuncs.h"
#include "publisher_setting.h"
#include "statefolder.h"

int main(int argc, char** argv) {
  CPublisher publisher;
  if (!GetBuildPublisher(publisher)) return 1;
  std::string folder;
  GetModuleFolder(folder);
  // A folder the package manager owns is updated by it alone.
  if (folder.empty() || !IsProgramFolderUsers(folder)) return 1;
  return QInstallMain(std::vector<std::string>(argv + 1, argv + argc), folder, publisher,
                      SNAPFIT_PACKAGE_MAX_BYTES);
}

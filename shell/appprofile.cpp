#include "appprofile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The state file may be replaced: it does not exist yet, or it is a regular
// file its owner may write. The file is replaced by rename, which the
// folder's permissions alone would allow, so a read-only mark is honoured
// here.
bool MayReplace(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return true;
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) != 0 && access(path.c_str(), W_OK) == 0;
}

}  // namespace

void CAppProfile::Load(const std::string& strPath) {
  m_strProfPath = strPath;
  LoadProfile(m_strProfPath, m_Profile);
  m_bLoaded = true;
}

bool CAppProfile::Save() {
  if (!m_bLoaded || !MayReplace(m_strProfPath)) return false;
  return SaveProfile(m_strProfPath, m_Profile);
}

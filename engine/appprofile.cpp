/*
 * Loads the profile block and later writes it to the path Load remembered.
 */
#include "appprofile.h"

void CAppProfile::Load(const std::string& strPath) {
  m_strProfPath = strPath;
  LoadProfile(m_strProfPath, m_Profile);
  m_bLoaded = true;
}

bool CAppProfile::Save() {
  if (!m_bLoaded) return false;
  return SaveProfile(m_strProfPath, m_Profile);
}

#include "kickerstrings.h"

#include "resource.h"

namespace kicker {

namespace {

// Sorted by number.
const platform::StringEntry kStrings[] = {
    {130, "新しいバージョンの「%s」がネットワーク上に存在します。\nダウンロードしてインストールしますか？"},
    {131, "It found later version of %s on the Web.\nAre you sure to download and install that?"},
    // A newer version where the system's package manager installs updates.
    {132, "新しいバージョンの「%s」がネットワーク上に存在します。\nこのコンピューターではパッケージマネージャーで更新してください。"},
    {133, "A newer version of %s is available on the Web.\nUpdate it with this computer's package manager."},
    // The credential dialog (%s: the address that asks for them).
    {140, "%s にアクセスするにはユーザー名とパスワードが必要です。\nユーザー名："},
    {141, "%s needs a user name and password.\nUser name:"},
    {142, "パスワード："},
    {143, "Password:"},
};

const platform::StringTable kTable = {kStrings, sizeof kStrings / sizeof kStrings[0]};

}  // namespace

std::string LoadString(int nId) { return platform::FindString(kTable, nId); }

std::string LoadLangString(int nJaId, int nEnId, int nLangId) {
  return LoadString(platform::IsJapanese(nLangId) ? nJaId : nEnId);
}

}  // namespace kicker

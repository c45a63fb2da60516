#!/usr/bin/env bash
# Installs the built tree into a private HOME (a path with a blank, as real
# home folders may have) the way tools/run.sh does, checks the menu entry,
# the icon and quillmon-batch on the PATH, then uninstalls with
# tools/uninstall.sh: nothing installed stays, the settings and the photo
# list do unless --purge.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME="$work/my home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_STATE_HOME XDG_CACHE_HOME SNAPFIT_PREFIX SNAPFIT_PROGRAM_DIR
mkdir -p "$HOME"
prefix=$HOME/.local
program_dir=$prefix/lib/snapfit
apps=$prefix/share/applications
hicolor=$prefix/share/icons/hicolor

install_into() {  # install_into PREFIX
  cmake --install "$build" --prefix "$1" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
}

# --- install ------------------------------------------------------------------
install_into "$prefix"
entry=$apps/snapfit.desktop
[ -f "$entry" ] || fail "no menu entry"
desktop-file-validate "$entry" || fail "the menu entry does not validate"
grep -qx "Exec=\"$program_dir/kicker\" %F" "$entry" || fail "Exec: $(grep ^Exec= "$entry")"
grep -qx 'Name\[ja\]=スナップフィット' "$entry" || fail "Name[ja]"
grep -qx 'Categories=Graphics;Photography;' "$entry" || fail "Categories"
for type in image/jpeg image/heic image/heif image/png image/webp image/tiff; do
  grep -q "^MimeType=.*$type;" "$entry" || fail "MimeType lacks $type"
done
grep -qx 'Icon=snapfit' "$entry" || fail "Icon"

for size in 16 22 24 32 48 64 128 256; do
  icon=$hicolor/${size}x$size/apps/snapfit.png
  [ -f "$icon" ] || fail "no $size px icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "$icon is not $size px"
done
[ -f "$hicolor/scalable/apps/snapfit.svg" ] || fail "no scalable icon"

found=$(PATH="$prefix/bin:/usr/bin:/bin" command -v quillmon-batch) || fail "quillmon-batch not on the PATH"
[ "$found" = "$prefix/bin/quillmon-batch" ] || fail "quillmon-batch found at $found"
[ "$(readlink -f "$found")" = "$(readlink -f "$program_dir/quillmon-batch")" ] || fail "link target"
PATH="$prefix/bin:/usr/bin:/bin" quillmon-batch --help >/dev/null || fail "quillmon-batch --help"

manifest=$program_dir/install-manifest.txt
[ -f "$manifest" ] || fail "no manifest"
cp "$manifest" "$work/manifest"
for program in kicker quillmon.bin quillmon-batch joinly qinstall; do
  grep -qx "$program_dir/$program" "$work/manifest" || fail "$program not in the manifest"
done
while IFS= read -r file; do
  [ -e "$file" ] || [ -L "$file" ] || fail "listed but missing: $file"
done < "$work/manifest"

# --- uninstall keeps the settings and the photo list -----------------------------
for state in PROF.DAT RESIZE.DAT IMG.DAT; do echo "$state" > "$program_dir/$state"; done
bash "$src/tools/uninstall.sh" >/dev/null || fail "uninstall"
while IFS= read -r file; do
  [ ! -e "$file" ] && [ ! -L "$file" ] || fail "left behind: $file"
done < "$work/manifest"
left=$(cd "$HOME" && find . \( -type f -o -type l \) | sort | tr '\n' ' ')
[ "$left" = "./.local/lib/snapfit/IMG.DAT ./.local/lib/snapfit/PROF.DAT ./.local/lib/snapfit/RESIZE.DAT " ] ||
  fail "after uninstall: $left"
[ "$(cat "$program_dir/IMG.DAT")" = IMG.DAT ] || fail "the photo list changed"

# --- --purge after a plain uninstall: the state files wherever the programs
# keep them and the viewer's web data go; the run lists exactly what it leaves
seed_state() {
  for state in PROF.DAT RESIZE.DAT IMG.DAT; do echo "$state" > "$program_dir/$state"; done
  mkdir -p "$HOME/.config/snapfit" "$HOME/.local/state/snapfit" "$HOME/.local/share/joinly/storage" \
    "$HOME/.cache/joinly/WebKitCache"
  echo s > "$HOME/.config/snapfit/RESIZE.DAT"
  echo p > "$HOME/.config/snapfit/PROF.DAT"
  echo l > "$HOME/.local/state/snapfit/IMG.DAT"
  echo w > "$HOME/.local/share/joinly/storage/salt"
  echo c > "$HOME/.cache/joinly/WebKitCache/x"
}
seed_state
out=$(bash "$src/tools/uninstall.sh" 2>&1) && fail "a second plain uninstall succeeded: $out"
expected_left="  $program_dir/PROF.DAT
  $program_dir/RESIZE.DAT
  $program_dir/IMG.DAT
  $HOME/.config/snapfit/PROF.DAT
  $HOME/.config/snapfit/RESIZE.DAT
  $HOME/.local/state/snapfit/IMG.DAT
  $HOME/.local/share/joinly/
  $HOME/.cache/joinly/"
out=$(bash "$src/tools/uninstall.sh" --purge 2>&1) || fail "--purge after a plain uninstall: $out"
left=$(cd "$HOME" && find . \( -type f -o -type l \) | sort | tr '\n' ' ')
[ -z "$left" ] || fail "after --purge following a plain uninstall: $left"
for dir in "$program_dir" "$HOME/.config/snapfit" "$HOME/.local/state/snapfit" "$HOME/.local/share/joinly" \
  "$HOME/.cache/joinly"; do
  [ ! -e "$dir" ] || fail "$dir stays after --purge"
done
grep -q "Nothing of Snapfit is left." <<<"$out" || fail "--purge output: $out"
rm -rf "$HOME/.cache" "$HOME/.config" "$HOME/.local/share" "$HOME/.local/state"

# A plain uninstall names every file it leaves, and nothing else.
install_into "$prefix"
seed_state
out=$(bash "$src/tools/uninstall.sh" 2>&1) || fail "uninstall with state files: $out"
[ "$(grep '^  ' <<<"$out")" = "$expected_left" ] || fail "uninstall lists: $out"

# Folders given as links (to the user's documents) are not looked into, and
# the run names them as left.
mkdir -p "$work/elsewhere"
echo mine > "$work/elsewhere/IMG.DAT"
rm -rf "$HOME/.local/state/snapfit" "$HOME/.cache/joinly"
ln -s "$work/elsewhere" "$HOME/.local/state/snapfit"
ln -s "$work/elsewhere" "$HOME/.cache/joinly"
out=$(XDG_CONFIG_HOME=relative/ignored bash "$src/tools/uninstall.sh" --purge 2>&1) || fail "--purge with links: $out"
[ -f "$work/elsewhere/IMG.DAT" ] || fail "--purge removed a file through a linked folder"
[ ! -e "$HOME/.config/snapfit" ] || fail "XDG_CONFIG_HOME=relative was not ignored"
[ "$(grep '^  ' <<<"$out")" = "  $HOME/.local/state/snapfit/IMG.DAT
  $HOME/.cache/joinly/" ] || fail "--purge with links lists: $out"
rm -rf "$HOME/.cache" "$HOME/.config" "$HOME/.local/share" "$HOME/.local/state" "$work/elsewhere"

mkdir -p "$program_dir"
for state in PROF.DAT RESIZE.DAT IMG.DAT; do echo "$state" > "$program_dir/$state"; done

# --- a second install into the XDG data folder; --purge removes everything ------
export XDG_DATA_HOME="$work/data"
install_into "$prefix"
[ -f "$XDG_DATA_HOME/applications/snapfit.desktop" ] || fail "not in XDG_DATA_HOME"
[ -f "$XDG_DATA_HOME/icons/hicolor/48x48/apps/snapfit.png" ] || fail "icon not in XDG_DATA_HOME"
[ "$(cat "$program_dir/IMG.DAT")" = IMG.DAT ] || fail "the install replaced the photo list"
bash "$src/tools/uninstall.sh" --purge >/dev/null || fail "uninstall --purge"
left=$(cd "$work" && find "my home" data \( -type f -o -type l \) 2>/dev/null | sort | tr '\n' ' ')
[ -z "$left" ] || fail "after --purge: $left"
[ ! -d "$program_dir" ] || fail "the program folder stays after --purge"

# --- only the install's own files go, whatever the manifest lists ---------------
# Links planted in the install's folders lead to the user's documents; the
# manifest names those documents through them, by "..", and directly; the
# data folder is given as / and as the home folder.
unset XDG_DATA_HOME
install_into "$prefix"
mkdir -p "$HOME/Documents" "$work/outside"
echo mine > "$HOME/Documents/letter.txt"
echo mine > "$work/outside/victim.txt"
ln -s "$HOME/Documents" "$program_dir/docs"
ln -s "$HOME/Documents" "$hicolor/48x48/apps/more"
hostile=("$program_dir/docs/letter.txt" "$hicolor/48x48/apps/more/letter.txt"
         "$program_dir/../../../Documents/letter.txt" "$work/outside/victim.txt"
         "$HOME/Documents/letter.txt" "$prefix/bin/../../Documents/letter.txt")
printf '%s\n' "${hostile[@]}" >> "$program_dir/install-manifest.txt"
cp "$program_dir/install-manifest.txt" "$work/hostile-manifest"
for data_home in / "$HOME" ""; do
  cp "$work/hostile-manifest" "$program_dir/install-manifest.txt"
  XDG_DATA_HOME=$data_home bash "$src/tools/uninstall.sh" >/dev/null 2>&1 || fail "uninstall, XDG_DATA_HOME=$data_home"
  [ -f "$HOME/Documents/letter.txt" ] || fail "XDG_DATA_HOME=$data_home: removed a document through a link"
  [ -f "$work/outside/victim.txt" ] || fail "XDG_DATA_HOME=$data_home: removed a file outside the install"
done
while IFS= read -r file; do
  [ ! -e "$file" ] && [ ! -L "$file" ] || fail "hostile manifest: left behind: $file"
done < "$work/manifest"
rm -rf "$HOME/Documents" "$program_dir/docs" "$hicolor/48x48/apps/more" "$work/outside"

# --- a prefix the manifest or the menu entry cannot hold is refused -------------
for bad in "$work/semi;colon" "$work/per%cent"; do
  if cmake --install "$build" --prefix "$bad" >"$work/install.log" 2>&1; then fail "installed into $bad"; fi
  grep -q "cannot be installed into" "$work/install.log" || { cat "$work/install.log"; fail "no reason for $bad"; }
  [ ! -e "$bad" ] || fail "files written into $bad before the refusal"
done

# --- a system-wide prefix: the same layout under it ---------------------------
unset XDG_DATA_HOME
install_into "$work/usr"
[ -f "$work/usr/share/applications/snapfit.desktop" ] || fail "system prefix: no menu entry"
[ -L "$work/usr/bin/quillmon-batch" ] || fail "system prefix: no quillmon-batch link"
bash "$src/tools/uninstall.sh" --prefix "$work/usr" >/dev/null || fail "uninstall --prefix"
left=$(cd "$work/usr" && find . \( -type f -o -type l \) | tr '\n' ' ')
[ -z "$left" ] || fail "system prefix, after uninstall: $left"
echo "install and uninstall: ok"

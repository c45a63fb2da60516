#!/usr/bin/env bash
# Removes what tools/run.sh (cmake --install) installed, exactly the files the
# install listed in the program folder's install-manifest.txt. The settings
# and the photo list (PROF.DAT, RESIZE.DAT, IMG.DAT in the program folder)
# stay unless --purge is given.
#   bash tools/uninstall.sh [--purge] [--prefix DIR]
# The prefix is the install's (default ~/.local; /usr/local for a system-wide
# install, as root); SNAPFIT_PROGRAM_DIR names the program folder when it was
# installed elsewhere than PREFIX/lib/snapfit.
set -euo pipefail

purge=0
prefix=${SNAPFIT_PREFIX:-$HOME/.local}
while [ $# -gt 0 ]; do
  case $1 in
    --purge) purge=1 ;;
    --prefix) prefix=${2:?--prefix needs a folder}; shift ;;
    --prefix=*) prefix=${1#--prefix=} ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "uninstall: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
prefix=${prefix%/}
program_dir=${SNAPFIT_PROGRAM_DIR:-$prefix/lib/snapfit}
case $program_dir in /*) ;; *) program_dir=$prefix/$program_dir ;; esac
program_dir=${program_dir%/}
manifest=$program_dir/install-manifest.txt

if [ ! -f "$manifest" ]; then
  echo "uninstall: nothing installed in $program_dir (no install-manifest.txt)" >&2
  exit 1
fi

# The menu entry and icon lie in the XDG data folder for a per-user install.
data_dir=$prefix/share
if [ -n "${XDG_DATA_HOME:-}" ] && [ "$prefix" = "$HOME/.local" ]; then data_dir=${XDG_DATA_HOME%/}; fi

# Only files under the prefix, the program folder or the data folder are ever
# removed, whatever the manifest says.
inside() {
  case $1 in
    *"/../"*|*"/./"*) return 1 ;;
    "$prefix"/?*|"$program_dir"/?*|"$data_dir"/?*) return 0 ;;
    *) return 1 ;;
  esac
}

removed_dirs=()
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if ! inside "$file"; then
    echo "uninstall: leaving $file (outside $prefix)" >&2
    continue
  fi
  if [ -L "$file" ] || [ -f "$file" ]; then
    rm -f -- "$file"
    removed_dirs+=("$(dirname -- "$file")")
  fi
done < "$manifest"

if [ "$purge" = 1 ]; then
  for state in PROF.DAT RESIZE.DAT IMG.DAT; do
    rm -f -- "$program_dir/$state"
  done
fi

# Folders the removal left empty go too, up to (not including) the standard
# folders they lie in; the program folder stays while it holds the settings.
for dir in "${removed_dirs[@]}" "$program_dir"; do
  while [ -d "$dir" ] && inside "$dir"; do
    case $dir in
      "$prefix/share"|"$prefix/bin"|"$prefix/lib"|"$data_dir"|"$data_dir/applications"|"$data_dir/icons") break ;;
    esac
    rmdir -- "$dir" 2>/dev/null || break
    dir=$(dirname -- "$dir")
  done
done

# The desktop's caches that were there before the install are refreshed
# (the ones the install made were in the manifest).
if [ -f "$data_dir/applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$data_dir/applications" || true
fi
if [ -f "$data_dir/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
  gtk-update-icon-cache -q -t -f "$data_dir/icons/hicolor" >/dev/null 2>&1 || true
fi

if [ -d "$program_dir" ]; then
  echo "Removed Snapfit; your settings and photo list stay in $program_dir (--purge removes them)."
else
  echo "Removed Snapfit."
fi

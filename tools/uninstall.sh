#!/usr/bin/env bash
# Removes what tools/run.sh (cmake --install) installed, exactly the files the
# install listed in the program folder's install-manifest.txt. The settings
# and the photo list (PROF.DAT, RESIZE.DAT, IMG.DAT in the program folder or
# in ~/.config/snapfit and ~/.local/state/snapfit) and the sign-up viewer's
# web data (~/.local/share/joinly, ~/.cache/joinly) stay unless --purge is
# given; --purge also works after a plain uninstall. It ends by listing what
# it leaves.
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
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "uninstall: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
prefix=${prefix%/}
program_dir=${SNAPFIT_PROGRAM_DIR:-$prefix/lib/snapfit}
case $program_dir in /*) ;; *) program_dir=$prefix/$program_dir ;; esac
program_dir=${program_dir%/}
manifest=$program_dir/install-manifest.txt

installed=1
if [ ! -f "$manifest" ]; then
  # After a plain uninstall, --purge still removes the state files.
  if [ "$purge" = 0 ]; then
    echo "uninstall: nothing installed in $program_dir (no install-manifest.txt)" >&2
    exit 1
  fi
  installed=0
fi

# The menu entry and icon lie in the XDG data folder for a per-user install.
data_dir=$prefix/share
if [ -n "${XDG_DATA_HOME:-}" ] && [ "$prefix" = "$HOME/.local" ]; then data_dir=${XDG_DATA_HOME%/}; fi

# Only what an install writes is ever removed, whatever the manifest says:
# any file in the program folder, quillmon-batch in the prefix's bin folder,
# the menu entry and the icons (with the caches the install made), the
# metainfo, the man pages and the completion. Each
# listed path is resolved (its folders' links followed, the last part not),
# so a link planted in a folder cannot lead the removal elsewhere, and only
# a regular file or a link itself is removed.
resolve_dir() {  # the physical folder, or nothing when it does not exist
  [ -d "$1" ] && realpath -e -- "$1" 2>/dev/null || true
}
real_program=$(resolve_dir "$program_dir")
real_bin=$(resolve_dir "$prefix/bin")
real_apps=$(resolve_dir "$data_dir/applications")
real_hicolor=$(resolve_dir "$data_dir/icons/hicolor")
real_metainfo=$(resolve_dir "$data_dir/metainfo")
real_man=$(resolve_dir "$data_dir/man")
real_completions=$(resolve_dir "$data_dir/bash-completion/completions")

# The physical path of a listed file whose folder exists.
physical() {
  local dir
  dir=$(resolve_dir "$(dirname -- "$1")")
  [ -n "$dir" ] || return 1
  printf '%s/%s\n' "${dir%/}" "$(basename -- "$1")"
}

ours() {  # ours PHYSICAL_PATH
  local path=$1 name
  name=$(basename -- "$path")
  case $name in ""|.|..) return 1 ;; esac
  if [ -n "$real_program" ]; then
    case $path in "$real_program"/*) return 0 ;; esac
  fi
  [ -n "$real_bin" ] && [ "$path" = "$real_bin/quillmon-batch" ] && return 0
  [ -n "$real_apps" ] && case $path in
    "$real_apps/snapfit.desktop"|"$real_apps/mimeinfo.cache") return 0 ;;
  esac
  [ -n "$real_metainfo" ] && [ "$path" = "$real_metainfo/com.brindlecove.snapfit.metainfo.xml" ] && return 0
  [ -n "$real_completions" ] && [ "$path" = "$real_completions/quillmon-batch" ] && return 0
  [ -n "$real_man" ] && case $path in
    "$real_man"/man1/quillmon-batch.1|"$real_man"/man1/kicker.1|"$real_man"/ja/man1/quillmon-batch.1) return 0 ;;
  esac
  [ -n "$real_hicolor" ] && case $path in
    "$real_hicolor/icon-theme.cache") return 0 ;;
    "$real_hicolor"/*/apps/snapfit.png|"$real_hicolor"/*/apps/snapfit.svg)
      # one folder level (a size) between the theme and apps
      local rest=${path#"$real_hicolor"/}
      [ "${rest%%/*}/apps/$name" = "$rest" ] && return 0 ;;
  esac
  return 1
}

removed_dirs=()
if [ "$installed" = 1 ]; then while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  case $file in /*) ;; *) echo "uninstall: leaving $file (not an absolute path)" >&2; continue ;; esac
  path=$(physical "$file") || continue
  if ! ours "$path"; then
    echo "uninstall: leaving $file (not a file this install wrote)" >&2
    continue
  fi
  if [ -L "$path" ] || [ -f "$path" ]; then
    rm -f -- "$path"
    removed_dirs+=("$(dirname -- "$path")")
  fi
done < "$manifest"; fi

# The user's own folders: the state files when the program folder is not
# the user's to write (the programs' rule), and the sign-up viewer's web
# data, which its web engine keeps under the viewer's name. An XDG value
# that is not an absolute path is ignored, as the XDG rules say.
xdg() {  # xdg VALUE DEFAULT
  case $1 in /*) printf '%s\n' "${1%/}" ;; *) printf '%s\n' "$2" ;; esac
}
config_home=$(xdg "${XDG_CONFIG_HOME:-}" "$HOME/.config")
state_home=$(xdg "${XDG_STATE_HOME:-}" "$HOME/.local/state")
user_data_home=$(xdg "${XDG_DATA_HOME:-}" "$HOME/.local/share")
cache_home=$(xdg "${XDG_CACHE_HOME:-}" "$HOME/.cache")
# Each: a folder and the files of ours in it ("*" for the whole folder).
state_places=(
  "${real_program:-$program_dir}|PROF.DAT RESIZE.DAT IMG.DAT"
  "$config_home/snapfit|PROF.DAT RESIZE.DAT"
  "$state_home/snapfit|IMG.DAT"
  "$user_data_home/joinly|*"
  "$cache_home/joinly|*"
)

# Only a folder that is a folder itself (not a link to one) is looked into,
# and only the named files in it (a regular file, or the link itself) are
# removed; the viewer's folders go whole, links in them not followed.
if [ "$purge" = 1 ]; then
  for place in "${state_places[@]}"; do
    dir=${place%%|*}
    names=${place#*|}
    [ -d "$dir" ] && [ ! -L "$dir" ] || continue
    if [ "$names" = "*" ]; then
      rm -rf -- "$dir"
      continue
    fi
    for name in $names; do
      if [ -L "$dir/$name" ] || [ -f "$dir/$name" ]; then rm -f -- "$dir/$name"; fi
    done
    # A folder of the user's that only held them goes too (the program folder
    # is handled below).
    [ "$dir" = "${real_program:-$program_dir}" ] || rmdir -- "$dir" 2>/dev/null || true
  done
fi

# Folders the removal left empty go too, up to (not including) the folders
# the install's files lie in; the program folder stays while it holds the
# settings. Only the program folder and the icon theme's folders, up to the
# theme's own.
inside_own() {
  case $1 in
    "$real_program"|"$real_program"/*) [ -n "$real_program" ] ;;
    "$real_hicolor"|"$real_hicolor"/*) [ -n "$real_hicolor" ] ;;
    *) return 1 ;;
  esac
}
for dir in "${removed_dirs[@]}" ${real_program:+"$real_program"}; do
  while [ -d "$dir" ] && [ ! -L "$dir" ] && inside_own "$dir"; do
    rmdir -- "$dir" 2>/dev/null || break
    [ "$dir" = "$real_program" ] || [ "$dir" = "$real_hicolor" ] && break
    dir=$(dirname -- "$dir")
  done
done
# The program folder's parent (PREFIX/lib) when the install made it empty is
# left: it is a standard folder of the prefix.

# The desktop's caches that were there before the install are refreshed
# (the ones the install made were in the manifest).
if [ -f "$data_dir/applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$data_dir/applications" || true
fi
if [ -f "$data_dir/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
  gtk-update-icon-cache -q -t -f "$data_dir/icons/hicolor" >/dev/null 2>&1 || true
fi

# What stays, exactly: every state file and web-data folder still there.
left=()
for place in "${state_places[@]}"; do
  dir=${place%%|*}
  names=${place#*|}
  if [ "$names" = "*" ]; then
    if [ -e "$dir" ] || [ -L "$dir" ]; then left+=("$dir/"); fi
    continue
  fi
  for name in $names; do
    if [ -e "$dir/$name" ] || [ -L "$dir/$name" ]; then left+=("$dir/$name"); fi
  done
done

if [ "$installed" = 1 ]; then echo "Removed Snapfit."; fi
if [ ${#left[@]} -eq 0 ]; then
  echo "Nothing of Snapfit is left."
else
  if [ "$purge" = 1 ]; then
    echo "Left (links or not files of Snapfit, so not removed):"
  else
    echo "Left (your settings, photo list and the sign-up page's web data; --purge removes them):"
  fi
  printf '  %s\n' "${left[@]}"
fi

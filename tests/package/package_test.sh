#!/usr/bin/env bash
# Packages the build tree with tools/make-deb.sh and checks the package the
# way a Debian user meets it: its dependencies and files, lintian (no
# errors), the AppStream metainfo, the man pages and the bash completion.
# Then it unpacks it into a scratch root (dpkg -x; the machine's own root is
# never touched) and runs the programs from there: quillmon-batch, and the
# launcher with the window, whose state must land in the user's XDG folders.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(bash "$src/tools/make-deb.sh" "$work/out" --build-dir "$build") || fail "make-deb.sh"
version=$("$build/bin/quillmon-batch" --version | awk '{print $2}')
[ "$deb" = "$work/out/snapfit_${version}_$(dpkg --print-architecture).deb" ] || fail "package name $deb"

# --- the package's fields and files ---------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = snapfit ] || fail "Package"
[ "$(field Version)" = "$version" ] || fail "Version $(field Version)"
depends=$(field Depends)
for dep in libwxgtk3.2-1 libwxgtk-webview3.2-1 libjpeg62-turbo libcurl4 libssl3 libarchive13 \
           libheif1 libexiv2-27 libc6 xdg-utils fonts-liberation bubblewrap xdg-dbus-proxy; do
  [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]] || fail "Depends lacks $dep: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's,^\./,/,' | sort >"$work/files"
for f in /usr/lib/snapfit/kicker /usr/lib/snapfit/quillmon.bin /usr/lib/snapfit/quillmon-batch \
         /usr/lib/snapfit/joinly /usr/lib/snapfit/qinstall /usr/lib/snapfit/package-managed \
         /usr/bin/quillmon-batch /usr/share/applications/snapfit.desktop \
         /usr/share/icons/hicolor/48x48/apps/snapfit.png /usr/share/icons/hicolor/scalable/apps/snapfit.svg \
         /usr/share/metainfo/com.brindlecove.snapfit.metainfo.xml \
         /usr/share/man/man1/quillmon-batch.1.gz /usr/share/man/man1/kicker.1.gz \
         /usr/share/man/ja/man1/quillmon-batch.1.gz \
         /usr/share/bash-completion/completions/quillmon-batch \
         /usr/share/doc/snapfit/copyright /usr/share/doc/snapfit/changelog.gz; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
for f in install-manifest.txt mimeinfo.cache icon-theme.cache; do
  ! grep -q "/$f\$" "$work/files" || fail "the package ships $f"
done

# --- lintian: no errors; the warnings are shown -----------------------------------
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt"; fail "lintian reports errors"; }
echo "lintian:"; sed 's/^/  /' "$work/lintian.txt"

# --- unpacked into a scratch root -----------------------------------------------
root=$work/root
dpkg -x "$deb" "$root"
lib=$root/usr/lib/snapfit
appstreamcli validate --no-net "$root/usr/share/metainfo/com.brindlecove.snapfit.metainfo.xml" ||
  fail "the metainfo does not validate"
desktop-file-validate "$root/usr/share/applications/snapfit.desktop" || fail "the menu entry"
grep -qx 'Exec="/usr/lib/snapfit/kicker" %F' "$root/usr/share/applications/snapfit.desktop" ||
  fail "Exec: $(grep ^Exec= "$root/usr/share/applications/snapfit.desktop")"

batch=$root/usr/bin/quillmon-batch
[ "$(readlink "$batch")" = ../lib/snapfit/quillmon-batch ] || fail "the link is $(readlink "$batch")"
[ "$("$batch" --version)" = "quillmon-batch $version" ] || fail "--version of the stripped program"

# Every option of --help is in the man page and the completion.
"$batch" --help | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | sed 's/^[ ,]*//' | sort -u >"$work/options"
[ "$(wc -l <"$work/options")" -ge 18 ] || fail "options read from --help: $(cat "$work/options")"
for page in man1/quillmon-batch.1.gz ja/man1/quillmon-batch.1.gz man1/kicker.1.gz; do
  [[ $page == ja/* ]] && lang=ja_JP.UTF-8 || lang=en_US.UTF-8
  LC_ALL=$lang MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/$page" \
    >"$work/page.txt" 2>"$work/man.err" || fail "man $page"
  # Japanese runs have no blanks to break at: an overlong line is no fault.
  [[ $page == ja/* ]] && sed -i "/can't break line/d" "$work/man.err"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man $page warns"; }
  [[ $page == *kicker* ]] && continue
  while read -r option; do
    grep -q -- "$option" "$work/page.txt" || fail "$page lacks $option"
  done <"$work/options"
done
complete_words() {  # complete_words WORD... : what completing the last word offers
  bash -c 'source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _quillmon_batch "$1" "${!#}" "${@: -2:1}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$root/usr/share/bash-completion/completions/quillmon-batch" "$@"
}
[ "$(complete_words quillmon-batch --interp b | tr '\n' ' ')" = "bicubic bilinear " ] ||
  fail "completion of --interp: $(complete_words quillmon-batch --interp b)"
complete_words quillmon-batch - | sort >"$work/completed"
comm -23 "$work/options" "$work/completed" >"$work/missing"
[ ! -s "$work/missing" ] || fail "the completion lacks $(tr '\n' ' ' <"$work/missing")"

# quillmon-batch from the scratch root resizes a photo.
convert -size 800x600 gradient:navy-gold "$work/photo.jpg"
"$batch" --size 160x120 -o "$work/small" "$work/photo.jpg" >/dev/null || fail "quillmon-batch run"
[ "$(identify -format '%wx%h' "$work/small/photo.jpg")" = 160x120 ] || fail "the resized photo"

# --- the window, through the launcher: the state goes to the user's folders ------
if [ -z "${DISPLAY:-}" ]; then
  echo "package: no X display, the window is not run"
  echo "package: ok"
  exit 0
fi
home=$work/home
mkdir -p "$home" "$work/run"
chmod 0700 "$work/run"
ls -A "$lib" | sort >"$work/lib.before"
# Settings left by an earlier run (empty: the defaults) are read from and
# written back to the user's folder.
mkdir -p "$home/.config/snapfit"
: >"$home/.config/snapfit/RESIZE.DAT"
env -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$home" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work" \
  SNAPFIT_ONLINE=0 SNAPFIT_TRACE="$work/trace" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
  "$lib/kicker" "$work/photo.jpg" &
kicker=$!
pids+=("$kicker")
wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}
wait_for 60 grep -qs '^drop-end 1' "$work/trace" || fail "the window did not take the photo: $(cat "$work/trace" 2>/dev/null)"
resizer=""
for status in /proc/[0-9]*/status; do  # the launcher's child (no procps needed)
  if grep -qx "PPid:[[:space:]]*$kicker" "$status" 2>/dev/null &&
     grep -qx "Name:[[:space:]]*quillmon.bin" "$status" 2>/dev/null; then
    resizer=$(basename "$(dirname "$status")")
  fi
done
[ -n "$resizer" ] || fail "no resizer under the launcher"
pids+=("$resizer")
# A request to stop ends the resizer as a close does: it saves its state.
kill -TERM "$resizer"
wait_for 30 bash -c "! kill -0 $kicker 2>/dev/null" || fail "the launcher did not end"
wait "$kicker" || fail "the launcher's exit status $?"
[ -f "$home/.config/snapfit/PROF.DAT" ] || fail "no PROF.DAT in ~/.config/snapfit"
[ "$(stat -c %s "$home/.config/snapfit/RESIZE.DAT")" = 256 ] || fail "RESIZE.DAT in ~/.config/snapfit"
[ "$(stat -c %s "$home/.local/state/snapfit/IMG.DAT")" = 512 ] || fail "IMG.DAT in ~/.local/state/snapfit"
[ "$(stat -c %a "$home/.local/state/snapfit")" = 700 ] || fail "~/.local/state/snapfit is not private"
ls -A "$lib" | sort >"$work/lib.after"
diff "$work/lib.before" "$work/lib.after" || fail "the program folder changed"
echo "package: ok"

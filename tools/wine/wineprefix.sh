#!/usr/bin/env bash
# wineprefix.sh ARCH PREFIX [--display]
# Makes sure PREFIX is a ready Wine prefix for ARCH. A template prefix is built
# once per architecture and version of this script under the cache folder
# (WX_CACHE, default ~/.cache/wxsuite) and copied, which takes well under a second.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
arch=$1 prefix=$2 display=${3:-}
[ -f "$prefix/.wx-ready" ] && exit 0

source "$here/wineenv.sh"
cache="${WX_CACHE:-$HOME/.cache/wxsuite}"
shopt -s nullglob
stamp=$(cat "$here/wineprefix.sh" "$here/wineenv.sh" "$here"/prefix.d/*.sh | md5sum | cut -c1-12)
tmpl="$cache/prefix-$arch-$stamp"
mkdir -p "$cache" "$(dirname "$prefix")"
exec 8>"$cache/prefix.lock"
flock 8
# Another run may have finished the prefix while we waited for the lock.
[ -f "$prefix/.wx-ready" ] && exit 0

if [ ! -f "$tmpl/.wx-ready" ]; then
  rm -rf "$tmpl"
  wx_wine_env "$arch" "$tmpl"
  echo "winerun: creating the Wine prefix template $tmpl" >&2
  "$WX_WINE_LOADER" wineboot -i </dev/null >/dev/null 2>&1 8>&- || true
  # Wine links the user's shell folders (Documents, Desktop, ...) to the home
  # folder, which every prefix would then share: the labels, libraries and
  # settings folders one program run writes there would be found by the next
  # run in another prefix. Each prefix has folders of its own instead
  # (./run.sh links its session's folders back to the home folder).
  for link in "$tmpl"/drive_c/users/*/*; do
    if [ -L "$link" ]; then
      rm -f "$link"
      mkdir -p "$link"
    fi
  done
  reg() { "$WX_WINE_LOADER" reg add "$@" /f </dev/null >/dev/null 2>&1 8>&-; }
  # A crash must end the process with a backtrace, not wait for a dialog.
  reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
  # Wine's own fonts (Marlett, Tahoma, ...) are not found where the package puts them.
  if ls /usr/share/wine/fonts/*.ttf >/dev/null 2>&1; then
    cp /usr/share/wine/fonts/*.ttf "$tmpl/drive_c/windows/Fonts/"
  fi
  # Fixed font mapping: the faces the programs ask for map to installed families.
  R='HKCU\Software\Wine\Fonts\Replacements'
  for m in 'Arial=Liberation Sans' 'Times New Roman=Liberation Serif' 'Courier New=Liberation Mono' \
           'MS Gothic=IPAGothic' 'MS PGothic=IPAPGothic' 'MS UI Gothic=IPAPGothic' 'MS Mincho=IPAMincho' \
           'MS PMincho=IPAPMincho' 'Meiryo=IPAPGothic' 'ＭＳ ゴシック=IPAGothic' 'ＭＳ Ｐゴシック=IPAPGothic' \
           'ＭＳ 明朝=IPAMincho' 'ＭＳ Ｐ明朝=IPAPMincho'; do
    reg "$R" /v "${m%%=*}" /t REG_SZ /d "${m#*=}"
  done
  L='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  for f in 'Liberation Sans' 'Liberation Serif' 'Liberation Mono' 'DejaVu Sans'; do
    reg "$L" /v "$f" /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic'
  done
  # Further set-up steps of the modules (printers, fonts, data-source settings), in name order.
  # Each is sourced with the template prefix active and may use reg.
  for step in "$here"/prefix.d/*.sh; do
    [ -f "$step" ] || continue
    # shellcheck source=/dev/null
    source "$step"
  done
  "$WX_WINESERVER" -w 8>&- || true
  touch "$tmpl/.wx-ready"
fi

rm -rf "$prefix"
cp -a "$tmpl" "$prefix"
rm -f "$prefix/.wx-ready" "$prefix/.wx-server.pid"
wx_wine_env "$arch" "$prefix"
if [ "$display" = --display ]; then
  # A real window: a virtual desktop so that windows get captions.
  "$WX_WINE_LOADER" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1 8>&-
  "$WX_WINE_LOADER" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f </dev/null >/dev/null 2>&1 8>&-
else
  "$WX_WINE_LOADER" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1 8>&-
fi
"$WX_WINESERVER" -w 8>&- || true
touch "$prefix/.wx-ready"

#!/usr/bin/env bash
# Builds the two Debian packages into a scratch folder and holds them to Debian's own tools:
# the files they carry, their dependencies, lintian, desktop-file-validate, appstreamcli and
# systemd-analyze. Nothing is installed on this machine: the packages are only unpacked into the
# scratch folder, which also serves as the root for systemd-analyze.
#   check-package.sh BUILD_DIR SOURCE_DIR VERSION RELEASE_DATE
set -euo pipefail
trap 'echo "package check: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR

build=$1 source=$2 version=$3 release_date=$4
work=$build/package-check
rm -rf "$work"
mkdir -p "$work/root"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

arch=$(dpkg --print-architecture)
game=$work/out/bronya_${version}_${arch}.deb
server=$work/out/bronya-server_${version}_${arch}.deb
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the packages" >&2
  exit 1
fi
for deb in "$game" "$server"; do
  [ -f "$deb" ] || { echo "FAIL: cpack wrote no $deb" >&2; exit 1; }
done

# What each package must carry.
app_id=org.bronya.Bronya
game_files=(
  /usr/games/bronya
  /usr/games/bronya-sim
  /usr/share/applications/$app_id.desktop
  /usr/share/metainfo/$app_id.metainfo.xml
  /usr/share/man/man6/bronya.6.gz
  /usr/share/man/man6/bronya-sim.6.gz
  /usr/share/doc/bronya/copyright
  /usr/share/doc/bronya/changelog.gz
)
server_files=(
  /usr/games/bronya-server
  /usr/lib/systemd/system/bronya-server.service
  /etc/default/bronya-server
  /usr/share/man/man6/bronya-server.6.gz
  /usr/share/doc/bronya-server/copyright
  /usr/share/doc/bronya-server/changelog.gz
)
check_contents() {
  local deb=$1
  shift
  local listing
  listing=$(dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\.||')
  for f in "$@"; do
    grep -qxF "$f" <<<"$listing" || fail "$(basename "$deb") does not contain $f"
  done
}
for size in 16 24 32 48 64 128 256 512; do
  game_files+=(/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png)
done
check_contents "$game" "${game_files[@]}"
check_contents "$server" "${server_files[@]}"

conffiles=$(dpkg-deb --ctrl-tarfile "$server" | tar -xO ./conffiles 2>/dev/null || true)
grep -qxF /etc/default/bronya-server <<<"$conffiles" ||
  fail "bronya-server does not mark /etc/default/bronya-server as a conffile"

top_version=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version)
[ "$top_version" = "$version" ] ||
  fail "packaging/changelog starts at $top_version, the project is $version"
top_date=$(date -u -d "$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Date)" +%F)
[ "$top_date" = "$release_date" ] ||
  fail "packaging/changelog's newest entry is of $top_date, BRONYA_RELEASE_DATE says $release_date"

for deb in "$game" "$server"; do dpkg-deb -x "$deb" "$work/root"; done
root=$work/root

# Every shared library the programs load comes from a package named in Depends.
depends_of() {
  dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sed '/^$/d'
}
# The package that holds a library file: dpkg knows it by the path it shipped, which may be the
# file itself or the link, under /lib or /usr/lib.
owner_of() {
  local path=$1 real candidate owner
  real=$(readlink -f "$path")
  for candidate in "$real" "$path" "$(dirname "$path")/$(basename "$real")" "${real#/usr}" "/usr$path"; do
    owner=$(dpkg -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p') || true
    [ -n "$owner" ] && { echo "$owner"; return 0; }
  done
  return 1
}
check_depends() {
  local deb=$1 program=$2 depends soname path owner
  depends=$(depends_of "$deb")
  for soname in $(readelf -d "$root/usr/games/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldconfig -p | awk -v so="$soname" '$1 == so && $NF ~ /^\// && !found {print $NF; found = 1}')
    owner=$( [ -n "$path" ] && owner_of "$path" || true)
    if [ -z "$owner" ]; then
      fail "$program needs $soname, which no package of this machine holds"
    elif ! grep -qxF "$owner" <<<"$depends"; then
      fail "$(basename "$deb"): $program loads $soname from $owner, which Depends does not name"
    fi
  done
}
check_depends "$game" bronya
check_depends "$server" bronya-server
# What the game opens at run time rather than links: its fonts and EGL.
game_depends=$(depends_of "$game")
for package in fonts-dejavu-core fonts-wqy-microhei libegl1; do
  grep -qxF "$package" <<<"$game_depends" || fail "bronya does not depend on $package"
done

# The stripped programs still start.
for program in bronya bronya-server; do
  "$root/usr/games/$program" --help >/dev/null || fail "the packaged $program --help failed"
done

# lintian: errors fail the check; warnings and the rest are printed for the record.
if ! lintian --fail-on error --display-info --pedantic "$game" "$server" >"$work/lintian.txt" 2>&1; then
  fail "lintian reports errors"
fi
grep -v '^running with root privileges' "$work/lintian.txt" || true

desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "appstreamcli validate"; }

# systemd-analyze verify against the unpacked tree. Without a running systemd it loads units only
# from that root, so the host's targets and slices are copied in beside the unit; the man page
# named by Documentation= is looked up in the tree as well. It reports problems on its output and
# still exits 0 for some of them, so any output fails the check.
unit_dir=$root/usr/lib/systemd/system
host_units=$(pkg-config --variable=systemdsystemunitdir systemd 2>/dev/null || echo /lib/systemd/system)
cp -Pn "$host_units"/*.target "$host_units"/*.slice "$unit_dir"/
if ! MANPATH=$root/usr/share/man systemd-analyze verify --root="$root" bronya-server.service >"$work/verify.txt" 2>&1 ||
  [ -s "$work/verify.txt" ]; then
  cat "$work/verify.txt" >&2
  fail "systemd-analyze verify bronya-server.service"
fi
# Its sandbox: an exposure of at most 1.5 of 10 (systemd-analyze security counts tenths).
if ! systemd-analyze security --offline=true --threshold=15 --root="$root" bronya-server.service \
  >"$work/security.txt" 2>&1; then
  grep -E '✗|Overall' "$work/security.txt" >&2 || cat "$work/security.txt" >&2
  fail "bronya-server.service is exposed more than 1.5"
fi

# The unit's command line with the packaged defaults is one the server accepts: run it for a few
# steps on the loopback address, its state directory in the scratch folder.
exec_start=$(sed -n 's/^ExecStart=//p' "$unit_dir/bronya-server.service")
(
  set -a
  # shellcheck disable=SC1091
  . "$root/etc/default/bronya-server"
  set +a
  BRONYA_BIND=127.0.0.1
  BRONYA_PORT=$((20000 + RANDOM % 40000))
  eval "cmdline=($exec_start)"
  [ "${cmdline[0]}" = /usr/games/bronya-server ] || {
    echo "ExecStart runs ${cmdline[0]}, not /usr/games/bronya-server" >&2
    exit 1
  }
  cmdline[0]=$root/usr/games/bronya-server
  cmdline=("${cmdline[@]//\/var\/lib\/bronya-server/$work/state}")
  mkdir -p "$work/state"
  timeout 20 "${cmdline[@]}" --frames 5 >"$work/server.txt" 2>&1 || {
    cat "$work/server.txt" >&2
    exit 1
  }
) || fail "the unit's ExecStart does not run"

# `make install` under another prefix: the unit names that prefix's program and environment file.
if DESTDIR=$work/install cmake --install "$build" --prefix /opt/bronya >"$work/install.log" 2>&1; then
  unit=$work/install/opt/bronya/lib/systemd/system/bronya-server.service
  grep -qx 'ExecStart=/opt/bronya/games/bronya-server .*' "$unit" ||
    fail "installed under /opt/bronya, the unit does not run /opt/bronya/games/bronya-server"
  grep -qx 'EnvironmentFile=-/opt/bronya/etc/default/bronya-server' "$unit" ||
    fail "installed under /opt/bronya, the unit does not read /opt/bronya/etc/default/bronya-server"
  [ -f "$work/install/opt/bronya/etc/default/bronya-server" ] || fail "no environment file under /opt/bronya"
else
  cat "$work/install.log" >&2
  fail "cmake --install with DESTDIR and --prefix /opt/bronya"
fi

if [ "$failures" -ne 0 ]; then
  echo "package check: $failures failure(s)" >&2
  exit 1
fi
echo "package check: bronya and bronya-server $version pass"

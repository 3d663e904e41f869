#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, if any is missing.
# As root it installs them; otherwise through sudo; without either it says what to ask for.
set -euo pipefail
packages=(g++ cmake make qt6-base-dev qt6-base-dev-tools libsqlite3-dev fonts-noto-cjk "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  cat >&2 <<MSG
These Debian packages are missing: ${missing[*]}
Installing them needs administrator rights, and this account has no sudo. Ask an administrator to run
    apt-get update && apt-get install --no-install-recommends ${missing[*]}
(or run this script as root), then run the command again.
MSG
  exit 1
fi
echo "Installing: ${missing[*]}"
"${run[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

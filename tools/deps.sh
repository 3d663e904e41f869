#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, if any is missing.
# As root it installs them; otherwise through sudo when sudo can be used here (no password
# needed, or a terminal for its prompt); otherwise it says what to ask an administrator for.
set -euo pipefail
packages=(g++ cmake make qt6-base-dev qt6-base-dev-tools libsqlite3-dev fonts-noto-cjk "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
ask_administrator() {
  cat >&2 <<MSG
These Debian packages are missing: ${missing[*]}
Installing them needs administrator rights, and $1. Ask an administrator to run
    apt-get update && apt-get install --no-install-recommends ${missing[*]}
(or run this script as root), then run the command again.
MSG
  exit 1
}
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif ! command -v sudo >/dev/null 2>&1; then
  ask_administrator "this account has no sudo"
elif sudo -n true 2>/dev/null || [ -t 0 ]; then
  run=(sudo)
else
  # sudo would stop at a password prompt it cannot show.
  ask_administrator "sudo cannot be used here without a password and there is no terminal to ask for one"
fi
echo "Installing: ${missing[*]}"
install() {
  "${run[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
if ! install; then
  [ ${#run[@]} -eq 0 ] && exit 1
  ask_administrator "sudo did not install them (see above)"
fi

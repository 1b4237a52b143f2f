#!/usr/bin/env bash
# Makes sure a locale with a decimal comma (de_DE.UTF-8) exists, so the tests that check number
# formatting under such a locale run instead of skipping. Needs the Debian package "locales";
# generates the locale (as root, or through sudo) only where it is missing.
set -euo pipefail

if locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
locale -a | grep -qix 'de_DE.utf8'

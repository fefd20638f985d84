#!/bin/sh
# The game as a user with no home anywhere (none in the environment, none in /etc/passwd): it
# refuses with status 2 and says why, and makes no save in the folder it started from.
# Usage: no_home_test.sh GAME
game=$1
[ "$(id -u)" = 0 ] || { echo "needs root to become a user /etc/passwd lacks"; exit 77; }
folder=$(mktemp -d)
chmod 777 "$folder"
cd "$folder" || exit 1
said=$(setpriv --reuid 54321 --regid 54321 --clear-groups \
  env -u HOME -u TRACKPAWS_PREFERENCES XDG_DATA_HOME= "$game" --headless 2>&1)
status=$?
left=$(ls -A)
cd / && rm -rf "$folder"
expected="trackpaws: no place to save progress: HOME and XDG_DATA_HOME are unset, empty or not \
absolute folders, and the user has no home folder; set HOME, or give --preferences FILE \
(--preferences :memory: plays without saving)"
[ "$status" = 2 ] || { echo "status $status, expected 2: $said"; exit 1; }
[ "$said" = "$expected" ] || { echo "said: $said"; exit 1; }
[ -z "$left" ] || { echo "left in the working folder: $left"; exit 1; }
echo "refused with status 2, nothing made"

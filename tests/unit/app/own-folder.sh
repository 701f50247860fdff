#!/bin/sh
# Runs a command as a user would, in a folder of its own made for this run and removed after it:
# its working folder, its preference file (DOVREL_PREFS), its home and data folders; so tests
# that run at once share no file. A different exit status than the one given prints
# "exit status X where N was expected" (the cli tests' FAIL_REGULAR_EXPRESSION).
#   own-folder.sh STATUS COMMAND [ARG...]
set -u
expected=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/dovrel-cli-XXXXXX") || exit 1
(cd "$work" && DOVREL_PREFS=$work/prefs.sqlite HOME=$work XDG_DATA_HOME=$work/data exec "$@")
status=$?
rm -rf "$work"
if [ "$status" -ne "$expected" ]; then
    echo "exit status $status where $expected was expected"
    exit 1
fi

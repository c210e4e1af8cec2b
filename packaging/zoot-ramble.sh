#!/bin/sh
# Starts the demo from its installed data folder: it reads data/ below its
# working directory. The folders are found from this script's own place
# (PREFIX/games/zoot-ramble), so any install prefix works.
prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
cd "$prefix/share/games/zoot-ramble" || exit 1
exec "$prefix/lib/games/zoot-ramble/zoot" "$@"

#!/bin/sh
# Starts the installed client from its program directory, which lies beside
# this script's folder (so the tree can be moved as a whole). The arguments
# are handed on unchanged.
here=$(dirname -- "$(readlink -f -- "$0")")
exec "$here/../lib/cuevora/Cuevora" "$@"

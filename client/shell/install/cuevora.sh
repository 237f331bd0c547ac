#!/bin/sh
# Starts the installed client from its program directory, which lies beside
# this script's folder (so the tree can be moved as a whole). The arguments
# (the lobby's tokens, a start option, a cuevora:// link from a web page or a
# replay file) are handed on unchanged: the program checks them itself.
here=$(dirname -- "$(readlink -f -- "$0")")
exec "$here/../lib/cuevora/Cuevora" "$@"

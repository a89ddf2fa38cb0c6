#!/bin/sh
# emcc.sh - Debian's emcc with Debian's node modules in reach: the compiler's
# JavaScript passes need acorn (node-acorn), which a node from outside
# Debian's archive does not look for in /usr/share/nodejs.
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} exec emcc "$@"

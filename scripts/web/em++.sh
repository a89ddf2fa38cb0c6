#!/bin/sh
# em++.sh - Debian's em++ with Debian's node modules in reach (see emcc.sh).
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} exec em++ "$@"

#!/usr/bin/env bash
# A short realtime load run on the stand-in server (release build from tools/test): every client
# must sign in, join its room and keep its link; the figures are printed for the log.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build --preset release --target gillwick-load >/dev/null
build/release/tools/load/gillwick-load --clients 60 --rooms 6 --seconds 3 --warmup 1 --threads 2

#!/usr/bin/env bash
# A short realtime load run on the stand-in server (release build from tools/test): every client
# must sign in, join its room and keep its link; the figures are printed for the log. Then one
# short flood of each kind against a fresh server, with a few players in rooms: each must keep
# its link, and the server must hold the flood (see tools/load/Flood.h).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build --preset release --target gillwick-load >/dev/null
load=build/release/tools/load/gillwick-load
"$load" --clients 60 --rooms 6 --seconds 3 --warmup 1 --threads 2
for kind in body http progress; do
  "$load" --clients 10 --rooms 4 --seconds 4 --warmup 1 --threads 2 --flood "$kind"
done
# The room list each sign-in used to carry grows with the rooms.
"$load" --clients 20 --rooms 20 --input-hz 10 --seconds 4 --warmup 1 --threads 2 --flood auth
# Rooms opened and left close sooner as their cap nears.
"$load" --clients 4 --rooms 4 --seconds 12 --warmup 1 --threads 2 --flood rooms
# Clients behind one trusted proxy each have their own share; silent lobby links close.
"$load" --clients 10 --rooms 4 --seconds 6 --warmup 1 --threads 2 --flood idle \
  --server-arg=--max-connections-per-address=128 --server-arg=--trusted-proxy=127.0.0.2 \
  --server-arg=--lobby-idle-seconds=4

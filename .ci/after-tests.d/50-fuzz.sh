#!/usr/bin/env bash
# Builds the libFuzzer target of the server frame handler (fuzz preset: clang, ASan, UBSan) and
# runs it for 60 s on a scratch copy of the seed corpus. Any crash, sanitizer report or broken
# invariant fails the step; the input that caused it is printed.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset fuzz
cmake --build --preset fuzz --target fuzz_frame_handler
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp fuzz/network/corpus/* "$work/corpus/"
if ! build/fuzz/fuzz/network/fuzz_frame_handler -max_total_time=60 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1; then
  tail -n 60 "$work/log"
  for a in "$work"/artifacts/*; do
    [ -e "$a" ] || continue
    echo "== failing input $a (base64):"
    base64 "$a" | head -c 4000
    echo
  done
  echo "fuzz_frame_handler failed"
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
echo "fuzz_frame_handler: no crash in 60 s"

#!/usr/bin/env bash
# Builds each libFuzzer target (fuzz preset: clang, ASan, UBSan) and runs it for its time on a
# scratch copy of its seed corpus: the server frame handler for 60 s, the server's HTTP head
# reader for 30 s, the HTTP reply lists for 30 s. Any crash, sanitizer report or broken invariant fails the step; the input
# that caused it is printed.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset fuzz
# target, folder under fuzz/, seconds
targets=("fuzz_frame_handler network 60" "fuzz_request_head server 30" "fuzz_reply_lists replies 30")
for entry in "${targets[@]}"; do
  read -r target dir seconds <<<"$entry"
  cmake --build --preset fuzz --target "$target"
  work=$(mktemp -d)
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "fuzz/$dir/corpus/"* "$work/corpus/"
  if ! "build/fuzz/fuzz/$dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1; then
    tail -n 60 "$work/log"
    for a in "$work"/artifacts/*; do
      [ -e "$a" ] || continue
      echo "== failing input $a (base64):"
      base64 "$a" | head -c 4000
      echo
    done
    echo "$target failed"
    rm -rf "$work"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
  echo "$target: no crash in $seconds s"
  rm -rf "$work"
done

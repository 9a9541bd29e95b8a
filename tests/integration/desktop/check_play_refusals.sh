#!/usr/bin/env bash
# tools/play refuses at once, on one line and with a non-zero exit, what it cannot play with.
play="$1"
fail=0
expect_refusal() {
  local what="$1"; shift
  local out rc
  out=$("$@" 2>&1); rc=$?
  if [ $rc -eq 0 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || [[ "$out" != "tools/play: "* ]]; then
    echo "FAIL $what: exit $rc, output: $out"
    fail=1
  fi
}
expect_refusal "no display" env -u DISPLAY -u WAYLAND_DISPLAY "$play"
expect_refusal "server without port" env DISPLAY=:99 "$play" --server localhost
expect_refusal "server with bad port" env DISPLAY=:99 "$play" --server localhost:70000
expect_refusal "server without value" env DISPLAY=:99 "$play" --server
exit $fail

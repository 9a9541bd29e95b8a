#!/usr/bin/env bash
# A headless client plays on the stand-in server for a short while (release build from tools/test).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/probe-run --seconds 10

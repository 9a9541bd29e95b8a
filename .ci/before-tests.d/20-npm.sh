#!/usr/bin/env bash
# Installs the test-only node packages (the local OpenID Connect server of the sign-in tests).
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v npm >/dev/null; then
  echo "npm is missing; the desktop sign-in tests will be skipped"
  exit 0
fi
if [ -f package-lock.json ]; then
  npm ci --no-audit --no-fund
else
  npm install --no-audit --no-fund
fi

#!/usr/bin/env bash
# A second copy started while one runs exits at once, silently; a copy killed outright never
# blocks the next start.
set -euo pipefail
dir=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$dir"' EXIT
cp "$ZOLTA_BINARY" "$dir/zolta"
mkdir -m 700 "$dir/run" && export XDG_RUNTIME_DIR="$dir/run"

"$dir/zolta" & first=$!
for _ in $(seq 100); do [ -d "$dir/lib" ] && break; sleep 0.1; done
[ -d "$dir/lib" ] || { echo "the first copy did not start"; exit 1; }

rc=0
out=$(timeout 10 "$dir/zolta" 2>&1) || rc=$?
[ "$rc" -eq 0 ] || { echo "second copy: status $rc (124 means it did not exit)"; exit 1; }
[ -z "$out" ] || { echo "second copy printed: $out"; exit 1; }

kill -9 "$first"; wait "$first" 2>/dev/null || true
"$dir/zolta" & third=$!
sleep 1.5
kill -0 "$third" || { echo "a start after a killed copy exited"; exit 1; }
echo "single instance: ok"

#!/usr/bin/env bash
# A busy machine for the tests to run beside: two threads that keep a core
# busy each and a writer that keeps the disk busy, until stopped (Ctrl-C,
# kill) or, with a command, until that command ends (its exit status is
# this script's).
#   tests/support/load.sh [COMMAND [ARGUMENT...]]
# The writer writes and syncs 64 MB at a time in a file of its own in
# $TMPDIR (or /tmp), removed at the end.
set -euo pipefail
spare=$(mktemp -d "${TMPDIR:-/tmp}/orvin-load.XXXXXX")
pids=()
stop_load() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait "${pids[@]}" 2>/dev/null || true
  rm -rf "$spare"
}
trap stop_load EXIT
trap 'exit 130' INT TERM

for _ in 1 2; do
  (while :; do :; done) &
  pids+=($!)
done
(while :; do dd if=/dev/zero of="$spare/disk" bs=1M count=64 conv=fsync status=none; done) &
pids+=($!)

if (($# > 0)); then
  "$@"
else
  wait
fi

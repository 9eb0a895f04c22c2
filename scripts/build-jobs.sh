#!/bin/sh
# Compile jobs for one build under `make -j` without a number: one per core,
# but no more than one per 2 GB of available memory (a test source with
# GoogleTest takes 300-600 MB to compile, and `make -j test` runs its three
# builds side by side), and at least one. Without a memory figure, the cores.
jobs=$(nproc)
available_kb=$(sed -n 's/^MemAvailable: *\([0-9]*\) kB/\1/p' /proc/meminfo 2>/dev/null)
if [ -n "$available_kb" ]; then
  by_memory=$((available_kb / (2 * 1024 * 1024)))
  [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
  [ "$jobs" -lt 1 ] && jobs=1
fi
echo "$jobs"

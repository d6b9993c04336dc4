# Sourced by the peers scripts: best RUNS prints the best of RUNS wall-clock
# times of the command given, in nanoseconds.
best() {
  best_ns=""
  i=0
  while [ "$i" -lt "$RUNS" ]; do
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    ns=$((t1 - t0))
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
    i=$((i + 1))
  done
  echo "$best_ns"
}

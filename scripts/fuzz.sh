#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-fuzz/) and runs each for a bounded time on its seeds, the inputs that once failed and
# what earlier runs found. A crash, a leak, undefined behaviour or one input running longer
# than a second fails the run; the failing input is named, to be kept in fuzz/regressions/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    default: 60 seconds each, every target
#                                            targets: tsql_batch call_json property_string connection_string
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(tsql_batch call_json property_string connection_string)
dir=${FUZZ_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DDAVUZ_FUZZ=ON -DDAVUZ_SANITIZE=ON \
  -DDAVUZ_BUILD_TESTS=OFF -DDAVUZ_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAVUZ_DEBUG_INFO=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

# Seeds beyond fuzz/seeds: every T-SQL text of the dialect corpus and the command-line
# transcripts, and the arguments of every `davuz call` the transcripts make.
seeds="$dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/tsql_batch" "$seeds/call_json"
awk -v out="$seeds/tsql_batch" '
  function flush() { if (sql != "") { n++; f = out "/corpus-" n ".sql"; printf "%s", sql > f; close(f) } sql = ""; on = 0 }
  /^(statement|query|results)( |$)/ { flush(); on = 1; next }
  on && (/^----/ || /^translated / || /^$/) { flush(); next }
  on { sql = sql $0 "\n" }
  END { flush() }' tests/db/sqlite/tsql/corpus/*.test
n=0
for transcript in tests/apps/davuz/cases/*.t; do
  while IFS= read -r line; do
    n=$((n + 1))
    case "$line" in
      '$ davuz sql '*)
        sql=${line#*\"}; sql=${sql%\"*}
        [ "$sql" != "$line" ] && printf '%s' "$sql" >"$seeds/tsql_batch/cli-$n.sql" ;;
      "\$ echo '"*'davuz call '*)
        json=${line#\$ echo \'}; json=${json%%\' |*}
        method=$(printf '%s' "$line" | sed -n 's/.*davuz call [^ ]* \([A-Za-z_.]*\).*/\1/p')
        printf '%s\n%s' "$method" "$json" >"$seeds/call_json/cli-$n.json" ;;
      '$ davuz call '*'$CASES/'*)
        file=$(printf '%s' "$line" | sed -n 's/.*\$CASES\/\([^" ]*\).*/\1/p')
        method=$(printf '%s' "$line" | sed -n 's/.*davuz call [^ ]* \([A-Za-z_.]*\).*/\1/p')
        [ -f "tests/apps/davuz/cases/$file" ] && { printf '%s\n' "$method"; cat "tests/apps/davuz/cases/$file"; } >"$seeds/call_json/cli-$n.json" ;;
    esac
  done <"$transcript"
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target: libFuzzer on its corpus for `seconds`; 0 when nothing failed.
run_target() {
  local target=$1
  local corpus="$dir/corpus/$target" artifacts="$dir/artifacts/$target/" log="$dir/fuzz_$target.log"
  local dict=()
  case "$target" in
    tsql_batch) dict=(-dict=fuzz/tsql.dict) ;;
    call_json) dict=(-dict=fuzz/call.dict) ;;
  esac
  mkdir -p "$corpus" "$artifacts" "$seeds/$target"
  if "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 "${dict[@]}" -artifact_prefix="$artifacts" \
    "$corpus" "fuzz/seeds/$target" "fuzz/regressions/$target" "$seeds/$target" >"$log" 2>&1; then
    echo "fuzz_$target: passed ($(grep -ao "stat::number_of_executed_units: [0-9]*" "$log" | grep -o '[0-9]*$' | tail -1) inputs in ${seconds}s)"
    return 0
  fi
  # A timeout on a loaded machine is tried again alone: only one that repeats is a hang.
  local slow
  slow=$(grep -ao "Test unit written to .*timeout-[0-9a-f]*" "$log" | sed 's/^Test unit written to //' || true)
  if [ -n "$slow" ] && [ -f "$slow" ] &&
    "$dir/fuzz/fuzz_$target" -timeout=1 -runs=3 "$slow" >"$log.again" 2>&1; then
    echo "fuzz_$target: passed (an input ran over a second under load, not again alone: $slow)"
    return 0
  fi
  echo "fuzz_$target: FAILED; see $log"
  grep -aE '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|ALARM|.*Test unit written)' "$log" | head -5 | sed 's/^/  /'
  echo "  keep the input: cp $artifacts<the file above> fuzz/regressions/$target/<what it found>"
  return 1
}

# The targets run side by side, as many at once as there are processors.
failed=0
pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed

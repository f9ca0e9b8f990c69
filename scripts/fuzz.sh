# The libFuzzer targets (fuzz/): built by clang in build/fuzz, run over their seed corpora.
# Sourced by ./test and ./run after scripts/prepare.sh.

ZET_FUZZ_DIR=build/fuzz
ZET_FUZZ_TARGETS=(answer_tags channel_tags transact channel_packets settings config portmap scenario qc_error_codes osd_unit hash_bytes dif_reader modbus_answer intel_hex osd_firmware telnet_comport recording_state)

zet_fuzz_build() {
  if [ ! -f "$ZET_FUZZ_DIR/build.ninja" ]; then
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$ZET_FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZET_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >&2
  fi
  cmake --build "$ZET_FUZZ_DIR" --target "${ZET_FUZZ_TARGETS[@]/#/fuzz_}" >&2
}

# zet_fuzz_run TARGET SECONDS [libFuzzer options...]: new inputs go to build/fuzz/corpus/TARGET, the
# seeds in fuzz/corpus/TARGET stay as committed; a crash input is saved as build/fuzz/crashes/TARGET-*.
zet_fuzz_run() {
  local target=$1 seconds=$2
  shift 2
  local program="$ZET_FUZZ_DIR/bin/fuzz_$target"
  if [ ! -x "$program" ]; then
    echo "No fuzz target '$target'. Targets: ${ZET_FUZZ_TARGETS[*]}" >&2
    return 2
  fi
  mkdir -p "$ZET_FUZZ_DIR/corpus/$target" "$ZET_FUZZ_DIR/crashes"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
    -artifact_prefix="$ZET_FUZZ_DIR/crashes/$target-" "$@" \
    "$ZET_FUZZ_DIR/corpus/$target" "fuzz/corpus/$target"
}

# Every target for a few seconds over its corpus; names each one that crashed. Returns non-zero then.
zet_fuzz_smoke() {
  local target failed=()
  for target in "${ZET_FUZZ_TARGETS[@]}"; do
    local log="$ZET_FUZZ_DIR/smoke-$target.log"
    if zet_fuzz_run "$target" 3 >"$log" 2>&1; then
      echo "fuzz $target: ok ($(grep -o 'Done [0-9]* runs' "$log" | tail -1))" >&2
    else
      echo "fuzz $target: FAILED, see $log and build/fuzz/crashes/$target-*:" >&2
      grep -E 'ERROR: |SUMMARY: |runtime error|#[0-9]+ 0x.* in zet::' "$log" | head -12 >&2
      failed+=("$target")
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets that crashed: ${failed[*]}" >&2
    return 1
  fi
}

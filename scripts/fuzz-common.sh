# The fuzz build and its runs, shared by scripts/test and scripts/fuzz-long (sourced,
# with ROOT set to the source tree).
FUZZ="$ROOT/build-fuzz"
FUZZ_TARGETS=(bible commentary book strongs references entry_page editor_text note_set devotion_days)

# fuzz_prepare [PROGRAM-FOLDER]: builds the targets (clang, libFuzzer) and writes fresh
# seeds, with small samples of the folder's real modules when it holds a library.
fuzz_prepare() {
  QM_BUILD_DIR="$FUZZ" "$ROOT/scripts/build" -DQM_BUILD_UI=OFF -DQM_BUILD_BENCH=OFF -DQM_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++
  rm -rf "$FUZZ/seeds"
  local library=()
  if [[ -f "${1:-}/Bibles/KJV.qmb" ]]; then library=("$1"); fi
  "$FUZZ/fuzz/make_fuzz_seeds" "$FUZZ/seeds" "${library[@]}"
  mkdir -p "$FUZZ/crashes"
}

# fuzz_run TARGET SECONDS CORPUS: runs one target on CORPUS and its seeds; prints how many
# inputs it ran, or the end of its log when it failed (the input is kept in crashes/).
fuzz_run() {
  local target="$1" seconds="$2" corpus="$3"
  local log="$FUZZ/fuzz_$target.log"
  mkdir -p "$corpus" "$FUZZ/seeds/$target"
  if ! "$FUZZ/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$FUZZ/crashes/$target-" "$corpus" "$FUZZ/seeds/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$target failed; the input is kept in $FUZZ/crashes/"
    return 1
  fi
  echo "fuzz_$target: $(grep -E '^stat::number_of_executed_units' "$log" | grep -oE '[0-9]+$') inputs in $seconds s, no failure"
}

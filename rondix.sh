#!/usr/bin/env bash
# Rondix build driver.
#   ./rondix.sh run     install what is missing, build, run the game
#   ./rondix.sh test    install what is missing, build, run every test
#                       (plain build, then AddressSanitizer + UBSan build,
#                       then the tests that start threads under ThreadSanitizer)
#   ./rondix.sh build   install what is missing and build
#   ./rondix.sh fuzz [seconds]   build the libFuzzer targets with clang and run each
#                       from its seeds (0 seconds: skip)
#   ./rondix.sh bench [program...]   build the benchmarks and run them (all, or
#                       the named ones) on a virtual display
# JOBS=<n> before the command sets the build's jobs (every core by default).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
# JOBS sets how many compile jobs (and test processes) run at once; every
# core by default.
JOBS=${JOBS:-$(nproc)}
if ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a positive number, not '$JOBS'" >&2
  exit 2
fi

PACKAGES=(
  build-essential cmake pkg-config clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl1.2-dev libsdl-mixer1.2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libiksemel-dev libpcre3-dev
  libfreetype-dev fonts-dejavu-core libcairo2-dev
  xvfb xauth qpdf poppler-utils xdotool imagemagick x11-apps xdg-utils
  xplanet-images ninja-build ccache zip fonts-urw-base35 shapelib zbar-tools zint
  libgnutls28-dev prosody openssl desktop-file-utils libxml2-utils shared-mime-info
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
  fi
}

configure() {  # configure <dir> [cmake options...]
  local dir=$1; shift
  # Ninja when it is installed, for a new build folder only: a folder keeps
  # the generator it was made with (CMake refuses to change it).
  local generator=()
  if [[ ! -f $ROOT/$dir/CMakeCache.txt ]] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  cmake -S "$ROOT" -B "$ROOT/$dir" "${generator[@]}" "$@" >/dev/null
}

build() {  # build <dir> [cmake options...]
  configure "$@"
  cmake --build "$ROOT/$1" -j"$JOBS"
}

build_target() {  # build_target <dir> <target> [cmake options...]
  local dir=$1 target=$2
  shift 2
  configure "$dir" "$@"
  cmake --build "$ROOT/$dir" -j"$JOBS" --target "$target"
}

# Builds the game's program and what it needs; everything while the program
# has no target yet.
build_game() {
  configure build
  local targets
  targets=$(cmake --build "$ROOT/build" --target help)
  if grep -Eq '^(\.\.\. )?rondix(:|$)' <<<"$targets"; then
    cmake --build "$ROOT/build" -j"$JOBS" --target rondix
  else
    cmake --build "$ROOT/build" -j"$JOBS"
  fi
}

# Starts one virtual X server (Mesa renders in software on it) for the rest
# of this script and points DISPLAY at it.
start_display() {
  [[ -n "${RONDIX_DISPLAY_STARTED:-}" ]] && return
  # Xvfb picks a free display and writes its number to the fd once it is
  # ready to take connections.
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill $XVFB_PID 2>/dev/null && wait $XVFB_PID 2>/dev/null || true' EXIT
  local n
  read -r -t 30 n <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$n" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
  RONDIX_DISPLAY_STARTED=1
}

PASSED_TOTAL=0
FAILED_TOTAL=0
BUILD_COUNTS=()
run_tests() {  # run_tests <dir> <name of the build>
  start_display
  echo "Tests run on display $DISPLAY"
  local log="$ROOT/$1/ctest.log" rc=0
  (cd "$ROOT/$1" && ctest --output-on-failure -j"$JOBS" --timeout 300) 2>&1 | tee "$log" || rc=$?
  # "100% tests passed, 0 tests failed out of 635"
  local line total failed
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  failed=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  if [[ -n $line ]]; then
    PASSED_TOTAL=$((PASSED_TOTAL + total - failed))
    FAILED_TOTAL=$((FAILED_TOTAL + failed))
    BUILD_COUNTS+=("$2: $((total - failed)) passed, $failed failed")
  fi
  return "$rc"
}

# How many of the given processes are still running.
running_count() {
  local n=0 pid
  for pid in "$@"; do kill -0 "$pid" 2>/dev/null && n=$((n + 1)); done
  echo "$n"
}

# Builds the libFuzzer targets with clang, warnings as errors as in the test
# builds, and runs each for the given time
# (libFuzzer takes 0 as no limit: 0 skips the fuzzers here), starting from
# its seeds (build-fuzz/fuzz/seeds/<target>/) and with its dictionary
# (fuzz/<target>.dict) when it has them.
run_fuzzers() {  # run_fuzzers <seconds>
  if [[ $1 =~ ^0+$ ]]; then
    echo "Fuzzing skipped (0 seconds)"
    return 0
  fi
  CC=clang CXX=clang++ build build-fuzz -DRONDIX_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -DRONDIX_WERROR=ON
  # The targets run side by side, JOBS at a time, each for the whole time;
  # each leaves its log and exit status beside its corpus.
  local names=() pids=() f name
  for f in "$ROOT"/build-fuzz/fuzz/fuzz_*; do
    [[ -x $f && -f $f ]] || continue
    name=$(basename "$f")
    local corpus="$ROOT/build-fuzz/corpus/$name" options=() seeds=()
    mkdir -p "$corpus"
    rm -f "$corpus.rc"
    # Crash inputs land beside the corpus, not in the folder the script runs in.
    options+=(-artifact_prefix="$corpus.")
    [[ -f $ROOT/fuzz/$name.dict ]] && options+=(-dict="$ROOT/fuzz/$name.dict")
    [[ -d $ROOT/build-fuzz/fuzz/seeds/$name ]] && seeds+=("$ROOT/build-fuzz/fuzz/seeds/$name")
    # Only the targets count (the test display runs in the background too).
    while (($(running_count "${pids[@]}") >= JOBS)); do wait -n "${pids[@]}" 2>/dev/null || true; done
    (
      rc=0
      "$f" -max_total_time="$1" "${options[@]}" "$corpus" "${seeds[@]}" >"$corpus.log" 2>&1 || rc=$?
      echo "$rc" >"$corpus.rc"
    ) &
    pids+=($!)
    names+=("$name")
  done
  ((${#pids[@]})) && { wait "${pids[@]}" 2>/dev/null || true; }
  local n=0 failed=0
  for name in "${names[@]}"; do
    local corpus="$ROOT/build-fuzz/corpus/$name"
    echo "== $name for $1 s"
    if [[ $(cat "$corpus.rc" 2>/dev/null) != 0 ]]; then
      tail -n 60 "$corpus.log"
      echo "fuzz target $name failed" >&2
      failed=1
      continue
    fi
    grep -E '^Done [0-9]+ runs' "$corpus.log" | tail -n 1
    n=$((n + 1))
  done
  ((failed == 0)) || return 1
  echo "$n fuzz targets ran clean"
}

case "${1:-}" in
  run)
    install_missing
    build_game
    if [[ -x build/app/rondix ]]; then
      shift
      exec build/app/rondix "$@"
    fi
    echo "Everything is built; the game itself (its start-up and main loop) is not built yet."
    ;;
  test)
    install_missing
    # Warnings are errors in both test builds.
    build build -DRONDIX_WERROR=ON
    run_tests build "plain build"
    build build-asan -DRONDIX_SANITIZE=ON -DRONDIX_BENCH=OFF -DRONDIX_WERROR=ON
    run_tests build-asan "AddressSanitizer + UBSan build"
    # ThreadSanitizer over the tests whose code starts threads only: the
    # build makes that one program (tests/CMakeLists.txt), labelled "threads".
    tsan_start=$SECONDS
    build_target build-tsan test_threads -DRONDIX_TSAN=ON -DRONDIX_BENCH=OFF -DRONDIX_WERROR=ON
    run_tests build-tsan "ThreadSanitizer build (tests that start threads)"
    echo "ThreadSanitizer pass: $((SECONDS - tsan_start)) s"
    run_fuzzers "${RONDIX_FUZZ_SECONDS:-5}"
    ((${#BUILD_COUNTS[@]})) && printf '%s\n' "${BUILD_COUNTS[@]}"
    echo "All builds together (every test runs once in the plain and sanitizer builds,"
    echo "the tests that start threads once more under ThreadSanitizer):"
    echo "tests: $PASSED_TOTAL passed, $FAILED_TOTAL failed"
    ;;
  build)
    install_missing
    build build
    ;;
  fuzz)
    install_missing
    run_fuzzers "${2:-30}"
    ;;
  bench)
    install_missing
    build build
    start_display
    echo "Benchmarks run on display $DISPLAY"
    shift
    programs=("$@")
    if ((${#programs[@]} == 0)); then
      for b in "$ROOT"/build/bench/bench_*; do
        [[ -x $b && -f $b ]] || continue
        programs+=("$(basename "$b")")
      done
    fi
    for b in "${programs[@]}"; do
      echo "== $b"
      "$ROOT/build/bench/$b"
    done
    ;;
  *)
    echo "usage: $0 run|test|build|bench|fuzz [seconds]" >&2
    exit 2
    ;;
esac

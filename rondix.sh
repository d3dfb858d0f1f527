#!/usr/bin/env bash
# Rondix build driver.
#   ./rondix.sh run     install what is missing, build, run the game
#   ./rondix.sh test    install what is missing, build, run every test
#                       (plain build, then AddressSanitizer + UBSan build)
#   ./rondix.sh build   install what is missing and build
#   ./rondix.sh fuzz [seconds]   build the libFuzzer targets with clang and run each
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc)

PACKAGES=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl1.2-dev libsdl-mixer1.2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libiksemel-dev libpcre3-dev
  libfreetype-dev fonts-dejavu-core libcairo2-dev
  xvfb xauth qpdf poppler-utils xdotool imagemagick x11-apps
  xplanet-images ninja-build ccache
  libgnutls28-dev prosody openssl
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

build() {  # build <dir> [cmake options...]
  local dir=$1; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j"$JOBS"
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
  export DISPLAY=":$n" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
  RONDIX_DISPLAY_STARTED=1
}

PASSED_TOTAL=0
FAILED_TOTAL=0
run_tests() {  # run_tests <dir>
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
  fi
  return "$rc"
}

# Builds the libFuzzer targets with clang and runs each for the given time.
run_fuzzers() {  # run_fuzzers <seconds>
  CC=clang CXX=clang++ build build-fuzz -DRONDIX_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug
  local n=0 f
  for f in "$ROOT"/build-fuzz/fuzz/fuzz_*; do
    [[ -x $f && -f $f ]] || continue
    local corpus="$ROOT/build-fuzz/corpus/$(basename "$f")"
    mkdir -p "$corpus"
    echo "== $(basename "$f") for $1 s"
    if ! "$f" -max_total_time="$1" "$corpus" >"$corpus.log" 2>&1; then
      tail -n 60 "$corpus.log"
      echo "fuzz target $(basename "$f") failed" >&2
      return 1
    fi
    tail -n 1 "$corpus.log"
    n=$((n + 1))
  done
  echo "$n fuzz targets ran clean"
}

case "${1:-}" in
  run)
    install_missing
    build build
    if [[ -x build/app/rondix ]]; then
      shift
      exec build/app/rondix "$@"
    fi
    echo "Everything is built; the game itself (its start-up and main loop) is not built yet."
    ;;
  test)
    install_missing
    build build
    run_tests build
    build build-asan -DRONDIX_SANITIZE=ON -DRONDIX_BENCH=OFF
    run_tests build-asan
    run_fuzzers "${RONDIX_FUZZ_SECONDS:-5}"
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
  *)
    echo "usage: $0 run|test|build|fuzz [seconds]" >&2
    exit 2
    ;;
esac

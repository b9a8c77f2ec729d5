#!/usr/bin/env bash
# One entry point for building, testing, benchmarking and fuzzing on Debian 12.
#   ./build.sh test    install what is missing, build with ASan+UBSan into build/test, run every test
#   ./build.sh bench   build optimised into build/release, run the benchmarks and end with
#                      the table of their verdicts (project / peer, target, ok or MISS)
#   ./build.sh fuzz    build the libFuzzer targets with clang into build/fuzz and run each
#                      for FUZZ_SECONDS (default 60)
#   ./build.sh run     build optimised into build/release and start the program; without
#                      OSTREL_INSTALL it runs in a small generated installation with a home
#                      folder of its own. Arguments after "run" go to the program.
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the build needs; only the missing ones are installed.
PACKAGES=(cmake ninja-build g++ pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev lemon libminizip-dev zip libvorbis-dev libsqlite3-dev libsdl2-dev libopenal-dev
          libgl1-mesa-dri libegl-mesa0 libgl-dev imagemagick
          libwebm-dev libvpx-dev libyuv-dev ffmpeg libenet-dev
          libstrophe-dev libnice-dev openssl prosody coturn liblua5.4-dev)
FUZZ_PACKAGES=(clang)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    # A server among the packages (the tests' XMPP server) is installed, not started: the
    # tests start their own. Debian's hook for that is a policy script answering 101.
    local policy=/usr/sbin/policy-rc.d made=""
    if [ ! -e "$policy" ]; then
      printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
      $sudo chmod +x "$policy"
      made=1
    fi
    local status=0
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || status=$?
    [ -z "$made" ] || $sudo rm -f "$policy"
    [ "$status" -eq 0 ] || return "$status"
  fi
}

# OSTREL_JOBS caps the parallel compiles and tests (the CI timing script sets it to 2).
jobs() { echo "${OSTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

configure() { # dir, cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
}

# The test build: ASan and UBSan; the libraries under test optimised lightly, the tests
# themselves not at all and without the UBSan checks (cmake/Ostrel.cmake). Line tables are
# all the sanitizers' reports need.
test_configure() {
  configure build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
    -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" -DOSTREL_SANITIZE=ON -DOSTREL_TESTS=ON
}
test_build() { cmake --build build/test -j "$(jobs)"; }
test_run() {
  # The leak checker reads the dynamic TLS blocks it saw handed out; with the GL driver's
  # libraries loaded and unloaded during the tests, one of those records can hold a range
  # that is not there, and the checker's tracer crashes after every test of a shard has
  # passed ("Tracer caught signal 11", every time on some CPU sets). Not following those blocks
  # costs nothing here: the project's own TLS is static, and static TLS is still scanned.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # Every test once, a few processes per folder: starting a sanitized process costs more
  # than most tests take. Each test also stands alone under its own name (README); those
  # that fork run so, as the shards leave them out (cmake/Ostrel.cmake).
  local rc=0
  # Should the leak checker's tracer still crash after every test of a shard has passed,
  # the shard runs once more. A test that really fails fails again.
  ctest --test-dir build/test --output-on-failure -j "$(jobs)" --timeout 600 -L shard \
    --repeat until-pass:2 || rc=$?
  ctest --test-dir build/test --output-on-failure -j "$(jobs)" --timeout 600 -LE shard \
    -R 'DeathTest\.' || rc=$?
  return $rc
}

mode=${1:-test}
case "$mode" in
  test)
    install_missing "${PACKAGES[@]}"
    test_configure
    test_build
    test_run
    ;;
  # The three steps of "test" one at a time, for bench/ci_time.sh to time them apart.
  test-install) install_missing "${PACKAGES[@]}" ;;
  test-configure) test_configure ;;
  test-build) test_build ;;
  test-run) test_run ;;
  bench)
    install_missing "${PACKAGES[@]}"
    configure build/release -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF -DOSTREL_BENCH=ON
    cmake --build build/release -j "$(jobs)"
    # Every program appends its verdicts here (bench/bench_verdict.h); their
    # table closes the run. Only the build decides the exit status: a noisy
    # machine or a missed target must not fail it.
    verdicts=$(mktemp)
    export OSTREL_BENCH_VERDICTS=$verdicts
    for b in build/release/bench/bench_*; do
      [ -x "$b" ] || continue
      echo "== $b"
      status=0
      "$b" "${@:2}" || status=$?
      if [ "$status" -ne 0 ]; then
        echo "== $b ended with status $status"
        printf '%s\t%s\t-\t-\tFAIL\n' "$(basename "$b")" "ended with status $status" >>"$verdicts"
      fi
    done
    echo
    echo "== Verdicts (project / peer, medians of alternating rounds)"
    awk -F'\t' 'BEGIN { printf "%-26s %-44s %8s %8s  %s\n", "program", "pair", "ratio", "target", "verdict" }
                 { printf "%-26s %-44s %8s %8s  %s\n", $1, $2, $3, $4, $5 }
                 $5 == "figure" { figures++ }
                 $5 != "ok" && $5 != "figure" { missed++ }
                 END { printf "%d pairs, %d not ok, %d figures\n", NR, missed + 0, figures + 0 }' "$verdicts"
    rm -f "$verdicts"
    ;;
  fuzz)
    install_missing "${PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
    CC=clang CXX=clang++ configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DOSTREL_TESTS=OFF -DOSTREL_FUZZ=ON
    cmake --build build/fuzz -j "$(jobs)"
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    for f in build/fuzz/fuzz/fuzz_*; do
      [ -x "$f" ] || continue
      name=$(basename "$f")
      corpus=build/fuzz/corpus/$name
      mkdir -p "$corpus"
      seeds=()
      [ -d "fuzz/corpus/${name#fuzz_}" ] && seeds=("fuzz/corpus/${name#fuzz_}")
      # Readers whose damage grows with the input (entries sharing one
      # record, pages sharing one table) get inputs long enough to show it.
      extra=()
      case $name in
        fuzz_game_file) extra=(-max_len=4500000) ;;
        fuzz_game_world_map) extra=(-max_len=600000) ;;
      esac
      echo "== $name"
      "$f" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=4096 "${extra[@]}" "$corpus" "${seeds[@]}"
    done
    ;;
  run)
    install_missing "${PACKAGES[@]}"
    configure build/release -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF -DOSTREL_BENCH=ON
    cmake --build build/release -j "$(jobs)" --target ostrel ostrel_make_install
    program=$PWD/build/release/app/ostrel
    install_dir=${OSTREL_INSTALL:-}
    if [ -z "$install_dir" ]; then
      # The generated installation and its own home folder ("home:/"), which
      # holds a saved game for the load screen to show.
      install_dir=$PWD/build/release/fixture/install
      export XDG_DOCUMENTS_DIR=$PWD/build/release/fixture/home
      mkdir -p "$XDG_DOCUMENTS_DIR"
      build/release/app/ostrel_make_install "$install_dir" video/glsl --home
    fi
    # A machine without a sound card (a server, a container) has OpenAL try ALSA first, which
    # prints its failures before OpenAL falls back; go straight to the silent output there.
    if [ -z "${ALSOFT_DRIVERS:-}" ] && ! grep -qs '[0-9]' /proc/asound/cards; then
      export ALSOFT_DRIVERS=null
    fi
    # Outside a desktop session (a plain console, ssh) the display libraries want a private
    # runtime folder and complain when there is none; give them one of our own.
    if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
      runtime_dir=${TMPDIR:-/tmp}/ostrel-runtime-$(id -u)
      # Only a folder that is ours and no link will do; otherwise a fresh one.
      if mkdir -m 700 "$runtime_dir" 2>/dev/null || { [ -d "$runtime_dir" ] && [ -O "$runtime_dir" ] && [ ! -L "$runtime_dir" ]; }; then
        export XDG_RUNTIME_DIR=$runtime_dir
      else
        XDG_RUNTIME_DIR=$(mktemp -d)
        export XDG_RUNTIME_DIR
      fi
    fi
    # "install:/" is the folder that is current when the program starts.
    cd "$install_dir"
    exec "$program" "${@:2}"
    ;;
  *)
    echo "usage: $0 test|bench|fuzz|run" >&2
    exit 2
    ;;
esac

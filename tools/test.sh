#!/usr/bin/env bash
# Installs what is needed, builds both products with the tests, and runs the whole test suite:
#   1. a release build of everything, every test (the host tests load the built VST3 bundles; the
#      host-level automation test runs once more under Valgrind's memcheck);
#   2. the unit, render and host tests again under AddressSanitizer and UndefinedBehaviorSanitizer
#      (the automation test with every fresh block of the heap filled with NaN bytes);
#   3. the multi-threaded tests under ThreadSanitizer;
#   4. every fuzz target (libFuzzer, clang) for a bounded time from its seed corpus.
# ZR5_TEST_STAGES picks stages (default "main asan tsan fuzz"); ZR5_FUZZ_SECONDS the time per
# fuzz target (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-packages.sh
tools/make-test-locale.sh

# The locale tests and the JACK server's restart must run here, not skip.
export ZR5_REQUIRE_COMMA_LOCALE=1 ZR5_REQUIRE_JACKD=1

# ccache (when present) may reuse what another checkout of the project compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

stages="${ZR5_TEST_STAGES:-main asan tsan fuzz}"
jobs=$(nproc)
display=(xvfb-run -a -s "-screen 0 1920x1080x24")

has_stage() { [[ " $stages " == *" $1 "* ]]; }

if has_stage main; then
    tools/check-format.sh
    # tools/run.sh configures the same folder without the tests: every option is set here.
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR5_BUILD_TESTS=ON \
        -DZR5_SANITIZE= -DZR5_FUZZ=OFF -DZR5_BUILD_PLUGINS=ON
    cmake --build build --parallel "$jobs"
    "${display[@]}" ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 900 \
        --no-tests=error
fi

# The golden renders keep the sound of the release build; under the sanitizers' slower run the
# speaker's response arrives later in audio time, so they are left to the main stage.
# The plug-ins are built here too, so the host tests load sanitized bundles (their editors
# included) into a sanitized host.
if has_stage asan; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZR5_SANITIZE=address,undefined -DZR5_BUILD_PLUGINS=ON -DZR5_BUILD_TESTS=ON
    cmake --build build-asan --parallel "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "${display[@]}" ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --timeout 900 \
            --no-tests=error -E 'GoldenRender'
fi

if has_stage tsan; then
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZR5_SANITIZE=thread -DZR5_BUILD_PLUGINS=OFF -DZR5_BUILD_TESTS=ON
    cmake --build build-tsan --parallel "$jobs" --target zr5_thread_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        "${display[@]}" ctest --test-dir build-tsan --output-on-failure --timeout 900 -R 'Threads\.' \
            --no-tests=error
fi

if has_stage fuzz; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZR5_FUZZ=ON -DZR5_SANITIZE=address,undefined -DZR5_BUILD_PLUGINS=OFF -DZR5_BUILD_TESTS=ON
    cmake --build build-fuzz --parallel "$jobs" --target zr5_fuzzers
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        tools/run-fuzzers.sh build-fuzz "${ZR5_FUZZ_SECONDS:-30}"
fi

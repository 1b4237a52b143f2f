#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time from its committed seed corpus.
# A crashing input is left in the work folder and the script fails; add it to the target's
# corpus as a regression case once it is fixed.
#   tools/run-fuzzers.sh BUILD_DIR SECONDS_PER_TARGET
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "$1")"
root="$(pwd)"
seconds="${2:-30}"
work="$build/fuzz-work"
mkdir -p "$work"

status=0
for corpus in tests/fuzz/corpus/*/; do
    name=$(basename "$corpus")
    binary="$build/tests/fuzz/fuzz_$name"
    [ -x "$binary" ] || { echo "missing fuzz target $binary"; exit 1; }
    mkdir -p "$work/$name"
    # A full-size mode takes inputs as large as the library reads (a 10 MB picture; an archive's
    # 10 MB image entry with its headers and the eight bytes that size the sparse file before
    # it; a preset file of the largest size read), where the others stay at libFuzzer's small
    # default for speed.
    options=()
    case "$name" in
        pack_archive_full) options=(-max_len=10500000 -rss_limit_mb=4096) ;;
        xml_reader_full|preset_file_full) options=(-max_len=1100000 -rss_limit_mb=4096) ;;
        *_full) options=(-max_len=10000000 -rss_limit_mb=4096) ;;
        *) options=(-rss_limit_mb=2048) ;;
    esac
    echo "fuzzing $name for ${seconds}s"
    if ! (cd "$work" && "$binary" -max_total_time="$seconds" "${options[@]}" -timeout=20 \
            -print_final_stats=1 "$name" "$root/$corpus" > "$name.log" 2>&1); then
        echo "fuzz target $name failed:"; tail -50 "$work/$name.log"; status=1
    else
        grep -E 'stat::number_of_executed_units' "$work/$name.log" || true
    fi
done
exit $status

#!/usr/bin/env bash
# Regenerates the synthesizer's two embedded speaker impulse responses. With --check, generates
# them into a temporary folder instead and fails when they differ from the committed files.
set -euo pipefail
cd "$(dirname "$0")/.."

out=resources/impulses
if [ "${1:-}" = "--check" ]; then
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi

python3 tools/make_speaker_ir.py --rate 44100 --length 5378 --peak-index 46 --seed 5 "$out/speakIR44.XX.wav"
python3 tools/make_speaker_ir.py --rate 96000 --length 11707 --peak-index 100 --seed 5 "$out/speakIR96.XX.wav"

if [ "${1:-}" = "--check" ]; then
    cmp "$out/speakIR44.XX.wav" resources/impulses/speakIR44.XX.wav
    cmp "$out/speakIR96.XX.wav" resources/impulses/speakIR96.XX.wav
fi

#!/usr/bin/env bash
# Regenerates the embedded speaker impulse responses: the synthesizer's two and ZR-5 Marlit's five. With --check, generates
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

# ZR-5 Marlit's, one per sample rate it distinguishes; the 48, 88.2 and 192 kHz files carry "fact"
# and "PEAK" chunks.
marlit() { python3 tools/make_speaker_ir.py --seed 11 "$@"; }
marlit --rate 44100 --length 5378 --peak-index 46 "$out/marlitIR44.wav"
marlit --rate 48000 --length 5854 --peak-index 50 --peak-chunk "$out/marlitIR48.wav"
marlit --rate 88200 --length 10756 --peak-index 92 --peak-chunk "$out/marlitIR88.wav"
marlit --rate 96000 --length 11707 --peak-index 100 "$out/marlitIR96.wav"
marlit --rate 192000 --length 23414 --peak-index 200 --peak-chunk "$out/marlitIR192.wav"

if [ "${1:-}" = "--check" ]; then
    for name in marlitIR44 marlitIR48 marlitIR88 marlitIR96 marlitIR192; do
        cmp "$out/$name.wav" "resources/impulses/$name.wav"
    done
    cmp "$out/speakIR44.XX.wav" resources/impulses/speakIR44.XX.wav
    cmp "$out/speakIR96.XX.wav" resources/impulses/speakIR96.XX.wav
fi

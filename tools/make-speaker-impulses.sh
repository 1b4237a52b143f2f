#!/usr/bin/env bash
# Regenerates the synthesizer's two embedded speaker impulse responses.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 tools/make_speaker_ir.py --rate 44100 --length 5378 --peak-index 46 --seed 5 \
    resources/impulses/speakIR44.XX.wav
python3 tools/make_speaker_ir.py --rate 96000 --length 11707 --peak-index 100 --seed 5 \
    resources/impulses/speakIR96.XX.wav

#!/bin/bash
# Measures both products from outside, as a host runs them, beside the peers users compare them
# with, and prints each speed target beside its figure: met or missed, and by how much.
#
#   bench/compare-peers.sh [build dir] [probe]
#
# Needs the built VST3 bundles, the probe host (../shared/tools/probe, built per its README) and
# the peers' Debian packages synthv1-lv2 and mda-lv2 (for measuring only; the CI needs neither).
# 48 kHz, blocks of 128 samples. Each comparison alternates the two plug-ins in one process, so
# the ratios hold even while the machine's absolute speed drifts; the probe runs on one core
# (the last; ZR5_BENCH_CORE picks another), as a thread moved between cores measures the move.
set -euo pipefail

build=${1:-build}
probe=${2:-build-probe/probe_artefacts/Release/probe}
synth="$build/processor/ZR5_artefacts/Release/VST3/ZR-5.vst3"
effect="$build/marlit/ZR5Marlit_artefacts/Release/VST3/ZR-5 Marlit.vst3"
synthv1=$(dpkg -L synthv1-lv2 | grep -m1 '\.lv2$')
mda=$(dpkg -L mda-lv2 | grep -m1 '\.lv2$')
seconds=10
repeats=5

# Marlit with every stage on (VST3 parameter IDs as "probe info" lists them, normalised values).
allOn=(--set 1999233005=0.7 --set 796563502=0.5 --set 2090870=0.6 --set 1967497978=0.55
       --set 184347646=0.4 --set 1598791013=0.5 --set 850663945=0.3 --set 266456645=0.5
       --set 1217772841=0.6 --set 1987081638=0.8 --set 856943583=1)

# The realtime fraction (cost per second of audio) of A, then of B, from a bench run.
core=${ZR5_BENCH_CORE:-$(( $(nproc) - 1 ))}
pinned=()
command -v taskset > /dev/null && pinned=(taskset -c "$core")

benchFractions() {
    "${pinned[@]}" "$probe" bench "$@" --seconds "$seconds" --repeats "$repeats" 2>/dev/null \
        | sed -n 's/.*realtime fraction median \([0-9.]*\).*/\1/p' | paste -sd ' '
}

# renderFraction <scenario> <plugin> [options]
renderFraction() {
    local scenario=$1
    shift
    "${pinned[@]}" "$probe" render "$@" --scenario "$scenario" --seconds "$seconds" 2>/dev/null \
        | sed -n 's/.*(fraction \([0-9.]*\)).*/\1/p' | tail -1
}

times() { awk -v f="$1" 'BEGIN { printf "%.0f x", 1 / f }'; }

# verdict <figure> <target> <"at most"|"at least">
verdict() {
    awk -v x="$1" -v t="$2" -v how="$3" 'BEGIN {
        met = (how == "at most") ? (x <= t) : (x >= t);
        if (met) printf "met";
        else if (how == "at most") printf "missed by %.0f %%", (x / t - 1) * 100;
        else printf "missed by %.0f %%", (1 - x / t) * 100;
    }'
}

row() { printf '| %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4"; }

echo "| work | ZR-5 | peer | target |"
echo "| --- | --- | --- | --- |"

read -r chordA chordB <<< "$(benchFractions "$synth" "$synthv1" --scenario chord)"
ratio=$(awk -v a="$chordA" -v b="$chordB" 'BEGIN { printf "%.2f", a / b }')
row "default preset, 8-note chord" "$(times "$chordA")" "synthv1 $(times "$chordB")" \
    "CPU at most 0.5 of synthv1's: $ratio, $(verdict "$ratio" 0.5 'at most')"

read -r arpA arpB <<< "$(benchFractions "$synth" "$synthv1" --scenario arp)"
ratio=$(awk -v a="$arpA" -v b="$arpB" 'BEGIN { printf "%.2f", a / b }')
row "default preset, arp scenario" "$(times "$arpA")" "synthv1 $(times "$arpB")" \
    "CPU at most 0.5 of synthv1's: $ratio, $(verdict "$ratio" 0.5 'at most')"

# The idle and one-note shares against the chord alone, measured before and after them.
chordBefore=$(benchFractions "$synth" --scenario chord)
idle=$(benchFractions "$synth" --scenario silence)
note=$(benchFractions "$synth" --scenario note)
chordAfter=$(benchFractions "$synth" --scenario chord)
chord=$(awk -v a="$chordBefore" -v b="$chordAfter" 'BEGIN { print (a + b) / 2 }')

# The floors: a bypassed plug-in does almost nothing (neither product has a bypassed path of its
# own), so what it measures is the host's own cost around its process call (the wrapper, the
# parameter queues, the thread clock read twice per block). No figure of a product measures
# cheaper than its floor.
effectFloor=$(renderFraction effect "$effect" --defaults --set 1652125811=1)
synthFloor=$(renderFraction silence "$synth" --set 1652125811=1)
floorShare=$(awk -v a="$synthFloor" -v b="$chord" 'BEGIN { printf "%.2f", a / b }')

share=$(awk -v a="$idle" -v b="$chord" 'BEGIN { printf "%.2f", a / b }')
row "no notes at all" "$(times "$idle")" "" \
    "at most 0.1 of the chord ($(times "$chord") alone): $share, $(verdict "$share" 0.1 'at most'); ZR-5 bypassed alone is $floorShare"

share=$(awk -v a="$note" -v b="$chord" 'BEGIN { printf "%.2f", a / b }')
row "one held note" "$(times "$note")" "" \
    "at most 0.25 of the chord: $share, $(verdict "$share" 0.25 'at most')"

marlit=$(renderFraction effect "$effect" "${allOn[@]}")
peers=0
for name in Combo Overdrive Delay Ambience; do
    f=$(renderFraction effect "$mda#$name")
    peers=$(awk -v a="$peers" -v b="$f" 'BEGIN { print a + b }')
done
ratio=$(awk -v a="$marlit" -v b="$peers" 'BEGIN { printf "%.2f", a / b }')
row "Marlit, every stage on" "$(times "$marlit")" \
    "MDA Combo, Overdrive, Delay, Ambience in series $(times "$peers")" \
    "no dearer than the four: $ratio of their CPU, $(verdict "$ratio" 1 'at most')"

defaults=$(renderFraction effect "$effect" --defaults)
multiple=$(awk -v f="$defaults" 'BEGIN { printf "%.0f", 1 / f }')
row "Marlit at its defaults" "$multiple x" "" \
    "at least 1000 x: $(verdict "$multiple" 1000 'at least')"

row "the floor: ZR-5 bypassed" "$(times "$synthFloor")" "" \
    "no target: the host's own cost around the synthesizer's process call, under its figures above"
row "the floor: Marlit bypassed" "$(times "$effectFloor")" "" \
    "no target: the host's own cost around the effect's process call, under its figures above"

#!/bin/bash
# Measures both products from outside, as a host runs them, beside the peers users pick instead,
# and prints each speed target beside its figure: met or missed, and by how much.
#
#   bench/compare-peers.sh [build dir] [probe]
#
# Needs the built VST3 bundles, the probe host (../shared/tools/probe, built per its README) and
# the peers' Debian packages, which it installs when they are missing (for measuring only; the CI
# needs none of them): synthv1-lv2 and mda-lv2 (MDA JX10) for the synthesizer, calf-plugins for
# the effect (Calf's Saturator, Filter, Equalizer 5 Band, Vintage Delay, Reverb and Multi Chorus in
# series; the probe hosts one plug-in at a time, so the chain's cost is the sum of the six).
# 48 kHz, blocks of 128 samples, ZR5_BENCH_SECONDS (10) of audio per render, ZR5_BENCH_REPEATS (5)
# renders of each. Each comparison alternates the plug-ins in one run, so the ratios hold even
# while the machine's absolute speed drifts; everything runs on one core (the last;
# ZR5_BENCH_CORE picks another), as a thread moved between cores measures the move.
set -euo pipefail

build=${1:-build}
probe=${2:-build-probe/probe_artefacts/Release/probe}
synth="$build/processor/ZR5_artefacts/Release/VST3/ZR-5.vst3"
effect="$build/marlit/ZR5Marlit_artefacts/Release/VST3/ZR-5 Marlit.vst3"
seconds=${ZR5_BENCH_SECONDS:-10}
repeats=${ZR5_BENCH_REPEATS:-5}

for package in synthv1-lv2 mda-lv2 calf-plugins; do
    dpkg -s "$package" > /dev/null 2>&1 || apt-get install -y "$package" > /dev/null
done
# The first listed folder whose path ends so (read to the end: an early exit would fail the pipe).
bundle() { dpkg -L "$1" | awk -v tail="$2" 'substr($0, length($0) - length(tail) + 1) == tail && ! found { print; found = 1 }'; }
synthv1=$(bundle synthv1-lv2 .lv2)
mda=$(bundle mda-lv2 .lv2)
calf=$(bundle calf-plugins /calf.lv2)
calfChain=(Saturator Filter Equalizer5Band VintageDelay Reverb MultiChorus)

# Marlit with every stage on (VST3 parameter IDs as "probe info" lists them, normalised values),
# and either product bypassed.
allOn=(--set 1999233005=0.7 --set 796563502=0.5 --set 2090870=0.6 --set 1967497978=0.55
       --set 184347646=0.4 --set 1598791013=0.5 --set 850663945=0.3 --set 266456645=0.5
       --set 1217772841=0.6 --set 1987081638=0.8 --set 856943583=1)
bypassed=(--set 1652125811=1)

core=${ZR5_BENCH_CORE:-$(( $(nproc) - 1 ))}
pinned=()
command -v taskset > /dev/null && pinned=(taskset -c "$core")

# The median realtime fractions (CPU per second of audio) of A, then of B, from one bench run,
# which renders A B A B ...
benchFractions() {
    "${pinned[@]}" "$probe" bench "$@" --seconds "$seconds" --repeats "$repeats" 2>/dev/null \
        | sed -n 's/.*realtime fraction median \([0-9.]*\).*/\1/p' | paste -sd ' '
}

# renderFraction <scenario> <plugin> [options]: the realtime fraction of one render.
renderFraction() {
    local scenario=$1
    shift
    "${pinned[@]}" "$probe" render "$@" --scenario "$scenario" --seconds "$seconds" 2>/dev/null \
        | sed -n 's/.*(fraction \([0-9.]*\)).*/\1/p' | tail -1
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }
times() { awk -v f="$1" 'BEGIN { printf "%.0f x", 1 / f }'; }

# verdict <figure> <target>: whether a ratio is at most its target.
verdict() {
    awk -v x="$1" -v t="$2" 'BEGIN {
        if (x <= t) printf "met"; else printf "missed by %.0f %%", (x / t - 1) * 100;
    }'
}

row() { printf '| %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4"; }

echo "| work | ZR-5 | peer | ratio and target |"
echo "| --- | --- | --- | --- |"

# synthRow <work> <target> <peer label> <peer> <scenario>
synthRow() {
    local a b ratio
    read -r a b <<< "$(benchFractions "$synth" "$4" --scenario "$5")"
    ratio=$(calc "$a / $b")
    row "$1" "$(times "$a")" "$3 $(times "$b")" "$ratio, at most $2: $(verdict "$ratio" "$2")"
}

synthRow "default preset, 8-note chord" 0.25 synthv1 "$synthv1" chord
synthRow "default preset, arp scenario" 0.5 synthv1 "$synthv1" arp
synthRow "default preset, one held note" 0.75 synthv1 "$synthv1" note

# No notes: ZR-5's cost above its own floor (ZR-5 bypassed: the host's side of the process call,
# JUCE's VST3 wrapper, the thread clock), against synthv1's whole idle cost. The floor's renders
# come between the idle bench's halves.
read -r idleA idleB <<< "$(benchFractions "$synth" "$synthv1" --scenario silence)"
floors=()
for ((i = 0; i < repeats; ++i)); do
    floors+=("$(renderFraction silence "$synth" "${bypassed[@]}")")
done
synthFloor=$(median "${floors[@]}")
read -r idleA2 idleB2 <<< "$(benchFractions "$synth" "$synthv1" --scenario silence)"
idleA=$(calc "($idleA + $idleA2) / 2" 6)
idleB=$(calc "($idleB + $idleB2) / 2" 6)
above=$(calc "($idleA - $synthFloor) / $idleB")
whole=$(calc "$idleA / $idleB")
row "no notes at all" "$(times "$idleA") (bypassed $(times "$synthFloor"))" "synthv1 $(times "$idleB")" \
    "$above above ZR-5's bypassed floor ($whole with it), at most 1.0: $(verdict "$above" 1.0)"

synthRow "moonshot: 8-note chord" 1.5 "MDA JX10" "$mda#JX10" chord

# Marlit against the Calf chain: each round renders Marlit with every stage on, Marlit at its
# defaults, Marlit bypassed and the six Calf plug-ins, one after another; each figure is the median
# of its rounds, the chain's the sum of its six medians.
declare -A runs
for ((round = 0; round < repeats; ++round)); do
    runs[all]+=" $(renderFraction effect "$effect" "${allOn[@]}")"
    runs[defaults]+=" $(renderFraction effect "$effect" --defaults)"
    runs[bypassed]+=" $(renderFraction effect "$effect" --defaults "${bypassed[@]}")"
    for name in "${calfChain[@]}"; do
        runs[$name]+=" $(renderFraction effect "$calf#$name")"
    done
done
chain=0
for name in "${calfChain[@]}"; do
    # shellcheck disable=SC2086
    chain=$(calc "$chain + $(median ${runs[$name]})" 6)
done
# shellcheck disable=SC2086
marlitAll=$(median ${runs[all]})
# shellcheck disable=SC2086
marlitDefaults=$(median ${runs[defaults]})
# shellcheck disable=SC2086
effectFloor=$(median ${runs[bypassed]})

ratio=$(calc "$marlitAll / $chain")
row "Marlit, every stage on" "$(times "$marlitAll")" "the Calf chain $(times "$chain")" \
    "$ratio, at most 0.5: $(verdict "$ratio" 0.5)"
ratio=$(calc "$marlitDefaults / $chain" 3)
row "Marlit at its defaults" "$(times "$marlitDefaults")" "the Calf chain $(times "$chain")" \
    "$ratio, at most 0.08: $(verdict "$ratio" 0.08)"
row "floor: Marlit bypassed" "$(times "$effectFloor")" "" \
    "no target: the host's own cost around the effect's process call"

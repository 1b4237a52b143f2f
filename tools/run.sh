#!/usr/bin/env bash
# Installs what is needed, builds both products, installs the VST3 bundles into ~/.vst3 and
# starts the ZR-5 standalone app.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-packages.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR5_BUILD_TESTS=OFF
cmake --build build --parallel "$(nproc)" --target ZR5_VST3 ZR5_Standalone ZR5Marlit_VST3 ZR5Marlit_Standalone

mkdir -p "$HOME/.vst3"
for bundle in "build/processor/ZR5_artefacts/Release/VST3/ZR-5.vst3" \
              "build/marlit/ZR5Marlit_artefacts/Release/VST3/ZR-5 Marlit.vst3"; do
    rm -rf "$HOME/.vst3/$(basename "$bundle")"
    cp -r "$bundle" "$HOME/.vst3/"
done

exec "build/processor/ZR5_artefacts/Release/Standalone/ZR-5"

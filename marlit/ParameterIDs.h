/*
 * Holds string constants and nothing that runs; being inline constexpr, they can be included in
 * several source files without clashing definitions.
 */
#pragma once

namespace marlit::ParameterIDs
{

// The sixteen host parameters of ZR-5 Marlit, shared by the processor and its editor.
inline constexpr const char* cutoff = "CUTOFF";
inline constexpr const char* resonance = "RESONANCE";
inline constexpr const char* dark = "DARK";
inline constexpr const char* bright = "BRIGHT";
inline constexpr const char* driveAmount = "DRIVEAMT";
inline constexpr const char* driveMode = "DRIVEMODE";
inline constexpr const char* delayAmount = "DELAYAMT";
// Differs from the next identifier only by its final S, and both have the same type, so the
// compiler will not notice if they are swapped.
inline constexpr const char* delayLengthSteps = "DELAYLENGTHS";
inline constexpr const char* delayLength = "DELAYLENGTH";
inline constexpr const char* delaySync = "DELAYSYNC";
inline constexpr const char* reverbAmount = "REVAMT";
inline constexpr const char* reverbLength = "REVLENGTH";
inline constexpr const char* chorus = "CHORUS";
inline constexpr const char* speaker = "SPEAKER";
inline constexpr const char* mix = "MIX";
inline constexpr const char* volume = "VOL";

} // namespace marlit::ParameterIDs

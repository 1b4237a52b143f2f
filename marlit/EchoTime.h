#pragma once

namespace marlit::EchoTime
{

/** Beats of one echo for a DELAYLENGTHS step: the integer part 1 to 8 gives 1/4, 5/12, 1/2, 3/4,
    5/6, 1, 3/2 or 2 beats; anything else gives 1 beat.
*/
double beatsForStep (float step) noexcept;

/** The echo time in seconds: DELAYLENGTH (0.05 to 1 s) while DELAYSYNC is 0, otherwise the beats
    of the DELAYLENGTHS step at the tempo (bpm).
*/
double seconds (float delaySync, float delayLengthSteps, float delayLength, float bpm) noexcept;

/** A host tempo limited to the 20 to 300 bpm the echo follows. */
float limitTempo (double hostBpm) noexcept;

/** The tempo in bpm while no host tempo has been seen, and always in the standalone application. */
inline constexpr float defaultTempo = 120.0f;

} // namespace marlit::EchoTime

#pragma once

namespace zr5
{

/** A processor whose first start completes on its first prepare (the synthesizer loads its
    default preset then), and that can complete it without one.

    The standalone app calls it once it has restored the stored state and attached the processor
    to its player: on a machine without an audio device (or with one that never prepares it) the
    app then starts as it does with one. A processor already prepared, or given a state, has
    nothing left to do. Message thread.
*/
class FirstStart
{
public:
    virtual ~FirstStart() = default;

    /** Does what the first prepare of a fresh instance would do, unless that has happened. */
    virtual void finishFirstStart() = 0;
};

} // namespace zr5

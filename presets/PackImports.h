#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace zr5
{

/** The imports filling packs right now, across the process (two editors of one host share it).

    A pack's deletion and an import into it would otherwise run into each other: the import goes
    on writing presets into the folder being deleted, the deletion fails on the files that keep
    coming, and the import reports a clean result. So an import holds its pack from before it
    makes the folder until it ends, a deletion asks every import into the pack to stop and waits
    until they have, and no import takes a pack while it is being deleted.

    Any thread but the audio thread.
*/
class PackImports
{
public:
    static PackImports& shared();

    /** An import's hold on its pack; let go when it goes. */
    struct Hold
    {
        explicit Hold (juce::String packPath);
        ~Hold();

        /** Set once a deletion of the pack asks the import to stop. */
        std::atomic<bool> stopForDeletion { false };
        const juce::String path;
    };

    /** A deletion's hold on its pack: no import takes the pack while it lives. */
    struct Deletion
    {
        explicit Deletion (juce::String packPath);
        ~Deletion();

        bool importsStopped = true; ///< false when an import had not stopped in time
        int stoppedImports = 0;     ///< how many imports into the pack were asked to stop
        const juce::String path;
    };

    /** Holds the pack for an import, or nothing while the pack is being deleted. */
    std::unique_ptr<Hold> holdForImport (const juce::File& pack);

    /** Asks every import into the pack to stop and waits until all have let go, at most
        timeoutMs; holds the pack against new imports while the result lives.
    */
    std::unique_ptr<Deletion> holdForDeletion (const juce::File& pack, int timeoutMs);

private:
    struct State;
    State& state();
};

} // namespace zr5

/*
 * Keeps a register, shared by the process, of the pack paths being imported into and being
 * deleted, so that each side sees the other. The two hold methods add entries under one mutex, and
 * the destructors of the objects they return take them out. A deletion registers itself, flags the
 * running imports and waits on a condition variable that each ending Hold signals.
 */
#include "presets/PackImports.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace zr5
{

struct PackImports::State
{
    std::mutex lock;
    std::condition_variable released;
    // Several imports may hold one pack. The pointers are not owned; they stay valid because a
    // Hold takes itself out under the lock as it is destroyed.
    std::multimap<juce::String, Hold*> imports;
    std::multiset<juce::String> deletions;
};

PackImports& PackImports::shared()
{
    static PackImports imports;
    return imports;
}

PackImports::State& PackImports::state()
{
    static State s;
    return s;
}

PackImports::Hold::Hold (juce::String packPath)
    : path (std::move (packPath))
{
}

PackImports::Hold::~Hold()
{
    auto& s = shared().state();
    {
        const std::scoped_lock held (s.lock);
        for (auto [it, end] = s.imports.equal_range (path); it != end; ++it)
            if (it->second == this)
            {
                s.imports.erase (it);
                break;
            }
    }
    s.released.notify_all();
}

PackImports::Deletion::Deletion (juce::String packPath)
    : path (std::move (packPath))
{
}

PackImports::Deletion::~Deletion()
{
    auto& s = shared().state();
    const std::scoped_lock held (s.lock);
    // Erasing by iterator removes one entry; erasing by path would also drop another deletion of
    // the same pack.
    s.deletions.erase (s.deletions.find (path));
}

std::unique_ptr<PackImports::Hold> PackImports::holdForImport (const juce::File& pack)
{
    auto& s = state();
    const std::scoped_lock held (s.lock);
    if (s.deletions.count (pack.getFullPathName()) > 0)
        return nullptr;

    auto hold = std::make_unique<Hold> (pack.getFullPathName());
    s.imports.emplace (hold->path, hold.get());
    return hold;
}

std::unique_ptr<PackImports::Deletion> PackImports::holdForDeletion (const juce::File& pack,
                                                                     int timeoutMs)
{
    auto& s = state();
    auto deletion = std::make_unique<Deletion> (pack.getFullPathName());
    std::unique_lock held (s.lock);
    // Registered before the wait, which gives up the lock: an import that asks meanwhile finds
    // this entry and gets nothing.
    s.deletions.insert (deletion->path);

    for (auto [it, end] = s.imports.equal_range (deletion->path); it != end; ++it)
    {
        it->second->stopForDeletion = true;
        ++deletion->stoppedImports;
    }

    deletion->importsStopped =
        s.released.wait_for (held, std::chrono::milliseconds (timeoutMs),
                             [&] { return s.imports.count (deletion->path) == 0; });
    return deletion;
}

} // namespace zr5

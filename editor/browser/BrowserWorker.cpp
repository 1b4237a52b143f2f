#include "editor/browser/BrowserWorker.h"

namespace zr5
{

BrowserWorker::BrowserWorker()
    : juce::Thread ("Preset library work")
{
}

BrowserWorker::~BrowserWorker()
{
    alive->store (false);
    {
        const std::lock_guard<std::mutex> guard (lock);
        tasks.clear();
    }
    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

void BrowserWorker::post (Task task)
{
    ++unfinished;
    {
        const std::lock_guard<std::mutex> guard (lock);
        tasks.push_back (std::move (task));
    }

    if (! isThreadRunning())
        startThread();
    notify();
}

void BrowserWorker::run()
{
    while (! threadShouldExit())
    {
        Task task;
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (! tasks.empty())
            {
                task = std::move (tasks.front());
                tasks.pop_front();
            }
        }

        if (task == nullptr)
        {
            wait (-1);
            continue;
        }

        auto result = task();
        juce::MessageManager::callAsync (
            [this, keep = alive, result = std::move (result)]
            {
                if (! keep->load())
                    return;
                --unfinished;
                if (result != nullptr)
                    result();
            });
    }
}

} // namespace zr5

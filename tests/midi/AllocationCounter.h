#pragma once

// Counts heap allocations made on the calling thread while a ScopedAllocationCount lives, so the
// tests can show that audio-thread code allocates nothing. The test executable replaces the
// global operator new to do the counting.

namespace zr5::test
{

class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    /** Allocations on this thread since construction. */
    int count() const;

private:
    int start;
};

} // namespace zr5::test

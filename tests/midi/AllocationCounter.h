#pragma once

// Counts heap allocations made on the calling thread while a ScopedAllocationCount lives, so the
// tests can show that audio-thread code allocates nothing. The test executable interposes the
// C allocator (malloc and its kin) to do the counting, which operator new goes through as well.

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

// A replacement of the global operator new that fails one chosen allocation of a thread, for
// the tests that walk a failure of memory through every allocation of a step. The replacement
// reaches every allocation of the process, so a test binary that links it holds only such
// tests.
#pragma once

// Allocations of this thread left before one fails with std::bad_alloc; negative: none fails.
// Other threads are left alone, their failures told their own way.
extern thread_local long allocations_before_failure;
// Allocations of this thread so far, which a test sets to 0 before the step it counts.
extern thread_local long allocations_made;

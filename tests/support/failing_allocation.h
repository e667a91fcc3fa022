// A replacement of the global operator new that fails one chosen allocation of a thread, for
// the tests that walk a failure of memory through every allocation of a step. The replacement
// reaches every allocation of the process, so a test binary that links it holds only such
// tests.
#pragma once

// This thread's count, reached through a function: a thread_local variable of another file,
// named directly, is reached through a wrapper that UndefinedBehaviorSanitizer takes for a null
// pointer.
struct FailingAllocation {
  // Allocations left before one fails with std::bad_alloc; negative: none fails. Other
  // threads are left alone, their failures told their own way.
  long before_failure = -1;
  // Allocations so far, which a test sets to 0 before the step it counts.
  long made = 0;
};

FailingAllocation& failing_allocation();

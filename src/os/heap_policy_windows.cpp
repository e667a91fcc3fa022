#include "os/heap_policy.h"

// Every thread of a Windows process allocates from the one process heap already, and the C
// runtime's heap gives large freed blocks back to the system itself.
void set_heap_policy() {}

// Counts every heap call the process makes: malloc, calloc, realloc, free and the global
// operator new and delete, from any library.
#pragma once

#include <cstdint>

namespace heap_counter {

// Calls counted since the last reset().
uint64_t calls();
void reset();

}  // namespace heap_counter

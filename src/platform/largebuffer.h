#pragma once

#include <cstddef>

// Asks for large pages behind a buffer of many megabytes that is about to be filled: one fault
// then maps 2 MB instead of 4 KB, which on virtual machines is most of what filling it costs.
// Call it before the buffer's pages are first touched; it changes nothing else and may be ignored.
void AdviseLargeBuffer(void* data, size_t bytes);

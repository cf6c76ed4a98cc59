// The pages of a big fresh buffer, asked for at once.
#pragma once

#include <cstddef>
#include <vector>

namespace telvane::show {

// Asks the system for the whole pages of [data, data + size) in one call
// rather than one fault each as they are first written: the buffers of a
// database of thousands of objects span hundreds of pages, and on some
// machines a fault costs many microseconds. Pages already there cost
// nothing. Where the system has no such call, the faults happen as before.
void populate(const void* data, size_t size);

// `records` with room for `count` of them, its pages asked for at once.
template <typename Record>
void reserve_populated(std::vector<Record>& records, size_t count) {
  records.reserve(count);
  populate(records.data(), records.capacity() * sizeof(Record));
}

}  // namespace telvane::show

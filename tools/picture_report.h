#pragma once
#include <cstdint>
#include <cstdio>

namespace varkel::runner {

// CRC-32 of the picture's first `rows` rows as 24-bit pixels (blue, green,
// red), top row first: the same whatever depth the display ran in.
uint32_t pictureCrc32(int rows);

// The four name-table pages as 30 lines of 32 characters each: tile numbers
// 32-126 as that character, every other tile as '.'.
void printNameTables(std::FILE* out);

}  // namespace varkel::runner

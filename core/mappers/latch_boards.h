#pragma once
#include <cstdint>

// The latch boards that keep a record, for latch_boards.cpp and the tests.
namespace varkel::boards {

// Jaleco JF-17 and JF-19 (mappers 72 and 92) load a bank only when a write
// sets its load bit after one that left it clear.
struct JalecoEdgeState {
    uint8_t lastWrite = 0;
};

// Camerica Quattro (232): the 64 KB block and the 16 KB bank inside it come
// from two registers.
struct QuattroState {
    uint8_t block = 0;  // 0-3
    uint8_t bank = 0;   // 0-3
};

}  // namespace varkel::boards

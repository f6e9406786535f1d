#pragma once
#include <cstdint>

#include "core/mappers/board_row.h"

// The boards this build runs, by mapper number, and what the rest of the core
// asks of the active one. Every answer comes from the board's row.
namespace varkel {

bool isMapperSupported(uint8_t mapperNumber);
// The row of a mapper number; numbers without a board get a row that does nothing.
const BoardRow& boardRow(uint8_t mapperNumber);
// The row of the cartridge's board.
const BoardRow& activeBoard();

// A trapped CPU write of $6000-$7FFF or of one of the board's register ranges.
void mapperWrite(uint16_t address, uint8_t value);
// A trapped CPU read of one of the board's readable registers.
uint8_t mapperRead(uint16_t address);
// The once-per-scanline step of the board's interrupt counter.
void mapperScanline();
// Selects and copies the board's reset banks, loads PC from the reset vector
// and sets I and D.
void cartridgeReset();
// The board's part of a power-on: a fresh record (unless its row keeps it),
// its hooks for the other chips, and its power-cycle step.
void powerOnBoard();

// Whether a state's BOARDS section holds the cartridge's board with values it can have.
bool boardStateHolds(const BoardState& staged);
// After a state is loaded: the board's windows that the record holds only as
// its own bytes ($6000-$7FFF) are put back in force.
void boardStateRestored();

}  // namespace varkel

#pragma once
#include <cstdint>

// MMC3's registers for the boards built on them (namco108.cpp): the Namco
// 108 family has its bank registers without the rest, TxSROM all of it with
// its own mirroring. They work on an Mmc3State at the start of the slot.
namespace varkel::boards {

// Bank register `index` (0-5) set to a 1 KB CHR page, where chrInvert puts it.
void placeMmc3ChrBank(int index, int page);
// $8001: the register the last bank select named.
void mmc3BankData(uint8_t value);
// $8000-$FFFF.
void mmc3Write(uint16_t address, uint8_t value);
void mmc3Scanline();
bool mmc3RecordHolds(const uint8_t* bytes);

}  // namespace varkel::boards

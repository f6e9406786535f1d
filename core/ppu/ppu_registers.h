#pragma once
#include <cstdint>

namespace varkel {

// The eight registers, by the low three bits of their address: the PPU
// decodes no more, so they repeat every 8 bytes up to $3FFF.
enum PpuRegister : uint8_t {
    PpuCtrl = 0,    // $2000 PPUCtrl1
    PpuMask = 1,    // $2001 PPUCtrl2
    PpuStatus = 2,  // $2002 PPUStat
    OamAddr = 3,    // $2003 SPRAddr
    OamData = 4,    // $2004 SPRData
    PpuScroll = 5,  // $2005 BgScroll
    PpuAddr = 6,    // $2006 VRAMAddr
    PpuData = 7,    // $2007 VRAMData
    PpuRegisterCount
};

// A CPU write to $2000 + index (index 0, 1, 3-7) or a mirror of it.
void ppuWriteRegister(uint8_t index, uint8_t value);
// A CPU read of $2002, $2004 or $2007 (index 2, 4 or 7) or a mirror of it.
uint8_t ppuReadRegister(uint8_t index);

// At the frame start: a vertical scroll written during the last picture
// takes effect now.
void applyPendingScroll();

// A CPU write to SPRDMA ($4014): copies CPU page `page` into sprite memory.
void oamDma(uint8_t page);

}  // namespace varkel

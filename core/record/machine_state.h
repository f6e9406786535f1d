#pragma once
#include <cstdint>

#include "core/record/apu_state.h"
#include "core/record/sound_state.h"
#include "core/record/cpu_state.h"
#include "core/record/input_state.h"
#include "core/record/board_state.h"
#include "core/record/ppu_state.h"
#include "platform/binary_file.h"

namespace varkel {

constexpr int PrgBankSize = 8192;
constexpr int ChrBankSize = 1024;
constexpr int PrgImageBanks = 128;
constexpr int ChrImageBanks = 512;
constexpr int MaxPrgPages = PrgImageBanks / 2;  // 16 KB pages
constexpr int MaxChrPages = ChrImageBanks / 8;  // 8 KB pages
constexpr int SaveFileSize = 8192;

struct CartridgeInfo {
    uint8_t prgPages = 0;
    uint8_t chrPages = 0;
    uint8_t mapperNumber = 0;
    uint16_t prgBankCount = 0;
    uint16_t chrBankCount = 0;
    uint16_t prgBankMask = 0;
    uint16_t chrBankMask = 0;  // on CHR RAM the mask of its pages
    uint8_t chrRamPages = 0;   // 1 KB pages of CHR RAM: 0 without, else 8, 16 or 32 (also beside CHR ROM)
    uint8_t sramEnabled = 0;
    uint8_t hasTrainer = 0;
    uint8_t submapper = 0;  // an NES 2.0 header's byte 8, high nibble; 0 without one
    uint8_t fourScreenFlag = 0;  // header byte 6 bit 3; boards 30 and 78 read it as their variant
    uint8_t verticalFlag = 0;    // header byte 6 bit 0; board 30 reads it with the bit above
    platform::BinaryFile saveFile;  // open while the cartridge has a save file
    char saveFileName[4096] = {};
    uint8_t savedBatteryRam[SaveFileSize] = {};  // what the save file holds
    // A flash board's save file holds its PRG image; prgFlashed marks a
    // program or erase the save file does not hold yet.
    uint8_t saveHoldsPrg = 0;
    uint8_t prgFlashed = 0;
    char cartridgeFileName[4096] = {};  // the file last loaded, empty until then
    // How much of PrgImage and ChrImage the last load wrote: all that the
    // next load must clear.
    uint32_t prgImageBytesLoaded = 0;
    uint32_t chrImageBytesLoaded = 0;
};

// The console's two timing standards, numbered as a state file's header
// stores them.
enum TimingStandard : uint8_t { TimingNtsc = 0, TimingPal = 1 };

constexpr uint16_t PalLinesPerFrame = 312;

struct TimingMode {
    float cpuClock = 0;
    uint16_t lineRate = 0;
    uint8_t cyclesPerScanline = 0;
    uint16_t visibleLines = 0;
    uint16_t vblankLine = 0;
    uint16_t linesPerFrame = 0;
    int32_t targetFrameRate = 0;
};

// PAL's frame is the only one of 312 lines.
constexpr TimingStandard timingStandardOf(const TimingMode& timing) {
    return timing.linesPerFrame == PalLinesPerFrame ? TimingPal : TimingNtsc;
}

// The largest frame skip (one frame in 60 drawn) the controls and the runner offer.
constexpr int LargestFrameSkip = 60;
constexpr int LargestRunAhead = 4;

struct FrameLoop {
    uint16_t scanline = 0;
    uint8_t skipCounter = 0;
    int32_t frameSkip = 1;
    uint8_t framesSinceMeasurement = 0;
    uint64_t counterFrequency = 0;
    uint64_t previousReading = 0;
    int32_t measuredRate = 0;
    uint64_t pacedCounts = 0;  // counts the host waited for real time since the last measurement
    uint32_t underrunsSeen = 0;  // the host's count of live sound underruns at the last measurement
    uint8_t skipHeld = 0;        // measurements left before the skip may fall after an underrun
    uint64_t framesCompleted = 0;  // VBlank lines reached since program start
};

// The output picture: PictureWidth x PictureRows pixels, top row first, 1 to
// 4 bytes a pixel.
struct FrameBuffer {
    uint8_t bytesPerPixel = 0;
    uint8_t pixels[PictureWidth * PictureRows * 4 * 4];  // 983,040 bytes, zero at start (see MachineState)
};

// What the display side keeps: the screenshot request and, for 8-bit
// displays, the palette index of each console colour.
struct DisplayState {
    uint8_t screenshotRequested = 0;
    uint8_t IndexTranslation[ColourCount] = {};
};

struct EmulatorSettings {
    uint32_t KeyBindings[KeyBindingCount] = {0x5A, 0x58, 0x43, 0x56, 0x26, 0x28, 0x25, 0x27, 0x70,
                                             0x52, 0x54, 0x57, 0x45, 0x55, 0x4A, 0x48, 0x4B};
    uint8_t automaticFrameSkip = 0;
    int32_t maxFrameSkip = 0;
    uint8_t soundEnabled = 0;
    int32_t playbackRate = 22050;
    uint8_t runAheadFrames = 0;  // hidden frames run after each drawn one, 0 to LargestRunAhead
};

// The whole emulated console. There is exactly one, `machine`, with static storage.
struct MachineState {
    // Defined out of line so that the record is built at start-up rather than
    // stored whole, mostly zeros, in the program file.
    MachineState();

    CpuRegisters cpu;
    InstructionState instruction;
    RunControl run;
    CpuBus bus;
    BankTable banks = {};
    CartridgeInfo cartridge;
    PpuState ppu;
    PpuMemory ppuMemory;
    RendererState renderer;
    ApuState apu;
    SoundState sound;
    InputState input;
    GenieTable genie;
    BoardState boards;
    BoardHooks boardHooks;
    TimingMode timing;
    FrameLoop frame;
    FrameBuffer frameBuffer;
    DisplayState display;
    EmulatorSettings settings;
    // The three largest arrays have no initializer: the one record has
    // static storage, so they start zeroed without the constructor touching
    // (and so mapping in) megabytes that a small cartridge never uses.
    // restoreProgramStartState zeroes them explicitly.
    uint8_t PrgImage[PrgImageBanks * PrgBankSize];
    uint8_t ChrImage[ChrImageBanks * ChrBankSize];
};

extern MachineState machine;

// Whether the frame under way is cleared, rendered and shown: the frame
// loop's skip decision, which the renderer and the display follow.
inline bool frameIsDrawn() { return machine.frame.skipCounter >= machine.frame.frameSkip; }

inline bool isPalTiming() { return timingStandardOf(machine.timing) == TimingPal; }

// Returns `machine` to the state it has when the program starts: all zero apart
// from the record's initial values; maps and traps are empty until initEmulator.
// An open save file is closed without writing back.
void restoreProgramStartState();

}  // namespace varkel

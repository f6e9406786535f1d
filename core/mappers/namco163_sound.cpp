// The Namco 163's sound: eight channel register blocks at $40-$7F of the
// chip's RAM (channel 7 at $78), each with an 18-bit frequency, a 24-bit
// phase, a wave length, a wave address and a volume; the waves are 4-bit
// samples anywhere in the RAM, low nibble first. The chip cannot run its
// channels at once: every 15 CPU cycles it updates the next enabled one and
// outputs that channel's level, so enabled channels are heard in turn (and a
// channel plays slower the more are enabled).
#include "core/mappers/namco163_sound.h"

#include <cmath>

#include "core/apu/expansion_sound.h"
#include "core/mappers/board_row.h"

namespace varkel::boards {

namespace {

constexpr int CyclesPerUpdate = 15;
constexpr int ChannelRegisters = 0x40;
constexpr uint8_t SoundDisabledBit = 0x40;  // $E000 bit 6

// nesdev's INES Mapper 019 page gives the 163's level against the console's
// pulse by the mixing resistor of the board, as the NES 2.0 submapper:
// 3: 11.0-13.0 dB, 4: 16.0-17.0 dB, 5: 18.0-19.5 dB louder than the APU; 1
// and 2 have no expansion sound. Each takes the middle of its range; a
// header that names none takes the middle one, 16.5 dB. The figure compares
// one channel at full volume playing a square wave with a console pulse at
// volume 15: peak to peak 15 x 15 steps against the pulse's full level.
constexpr float FullSquareSteps = 15 * 15;

float decibelsOver(uint8_t submapper) {
    switch (submapper) {
        case 1: case 2: return -INFINITY;
        case 3: return 12.0f;
        case 5: return 18.75f;
        default: return 16.5f;
    }
}

bool soundDisabled(const Namco163State& s) { return s.prg[0] & SoundDisabledBit; }

// Channels 7 down to 8 - enabled, then round again.
uint8_t nextTurn(uint8_t turn, int enabled) {
    return turn <= 8 - enabled ? 7 : static_cast<uint8_t>(turn - 1);
}

}  // namespace

int namco163EnabledChannels(const uint8_t (&ram)[128]) { return ((ram[0x7F] >> 4) & 7) + 1; }

int namco163UpdateChannel(uint8_t (&ram)[128], int channel) {
    uint8_t* r = ram + ChannelRegisters + 8 * channel;
    const uint32_t frequency = r[0] | r[2] << 8 | (r[4] & 3) << 16;
    const uint32_t length = 256 - (r[4] & 0xFC);  // in samples
    uint32_t phase = r[1] | r[3] << 8 | r[5] << 16;
    phase = (phase + frequency) % (length << 16);
    r[1] = static_cast<uint8_t>(phase);
    r[3] = static_cast<uint8_t>(phase >> 8);
    r[5] = static_cast<uint8_t>(phase >> 16);
    const int sampleAddress = ((phase >> 16) + r[6]) & 0xFF;
    const int sample = (ram[sampleAddress >> 1] >> (4 * (sampleAddress & 1))) & 0x0F;
    return (sample - 8) * (r[7] & 0x0F);
}

float namco163LevelUnit(uint8_t submapper, float consolePulseLevel) {
    const float decibels = decibelsOver(submapper);
    if (std::isinf(decibels)) return 0;
    return consolePulseLevel * std::pow(10.0f, decibels / 20) / FullSquareSteps;
}

void namco163SoundCatchUp(uint64_t cycle) {
    Namco163State& s = boardState<Namco163State>();
    Namco163Sound& sound = s.sound;
    if (sound.nextUpdate == 0) sound.nextUpdate = cycle + CyclesPerUpdate;  // a fresh record: the chip starts now
    if (sound.nextUpdate > cycle) return;
    const float unit = namco163LevelUnit(machine.cartridge.submapper, soundConsolePulseLevel());
    for (; sound.nextUpdate <= cycle; sound.nextUpdate += CyclesPerUpdate) {
        if (soundDisabled(s)) {
            sound.output = 0;
        } else {
            sound.output = static_cast<int16_t>(namco163UpdateChannel(s.ram, sound.turn));
            sound.turn = nextTurn(sound.turn, namco163EnabledChannels(s.ram));
        }
        soundExpansionLevel(sound.nextUpdate, sound.output * unit);
    }
}

bool namco163SoundHolds(const Namco163Sound& sound) {
    return sound.turn <= 7 && sound.output >= -8 * 15 && sound.output <= 7 * 15;
}

}  // namespace varkel::boards

#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace varkel {

// The sound registers, each named by its address. The register tables of
// apu.cpp and sound_unit.cpp are built from rows keyed by these, so that an
// address leads to the code that handles it.
enum class SoundRegister : uint16_t {
    Pulse1Control = 0x4000,     // $4000 duty, length halt, volume or envelope
    Pulse1Sweep = 0x4001,       // $4001
    Pulse1TimerLow = 0x4002,    // $4002
    Pulse1TimerHigh = 0x4003,   // $4003 timer bits 8-10, length load
    Pulse2Control = 0x4004,     // $4004
    Pulse2Sweep = 0x4005,       // $4005
    Pulse2TimerLow = 0x4006,    // $4006
    Pulse2TimerHigh = 0x4007,   // $4007
    TriangleLinear = 0x4008,    // $4008 control, linear counter reload
    TriangleUnused = 0x4009,    // $4009 no function on the console
    TriangleTimerLow = 0x400A,  // $400A
    TriangleTimerHigh = 0x400B, // $400B timer bits 8-10, length load
    NoiseControl = 0x400C,      // $400C length halt, volume or envelope
    NoiseUnused = 0x400D,       // $400D no function on the console
    NoisePeriod = 0x400E,       // $400E mode, period index
    NoiseLength = 0x400F,       // $400F length load
    SampleControl = 0x4010,     // $4010 loop, rate index
    SampleLevel = 0x4011,       // $4011 output level
    SampleAddress = 0x4012,     // $4012 start address
    SampleLength = 0x4013,      // $4013 length
    Status = 0x4015,            // $4015 channel enables
    FrameCounter = 0x4017,      // $4017 frame sequencer mode
};

// The sound unit decodes the low five address bits: a table has a slot for
// each of $4000-$401F, and a slot no row names does nothing.
constexpr size_t RegisterSlots = 0x20;
constexpr size_t registerSlot(uint16_t address) { return address & (RegisterSlots - 1); }
constexpr size_t registerSlot(SoundRegister r) { return registerSlot(static_cast<uint16_t>(r)); }

template <typename Handler>
struct RegisterRow {
    SoundRegister key;
    Handler handler;
};

template <typename Handler, size_t N>
constexpr bool eachRegisterOnce(const RegisterRow<Handler> (&rows)[N]) {
    for (size_t a = 0; a < N; ++a) {
        for (size_t b = a + 1; b < N; ++b) {
            if (rows[a].key == rows[b].key) return false;
        }
    }
    return true;
}

// The slots from the rows; the others hold `unlisted`.
template <typename Handler, size_t N>
constexpr std::array<Handler, RegisterSlots> registerTable(const RegisterRow<Handler> (&rows)[N], Handler unlisted) {
    std::array<Handler, RegisterSlots> table{};
    table.fill(unlisted);
    for (const RegisterRow<Handler>& row : rows) {
        const auto address = static_cast<uint16_t>(row.key);
        if (address < 0x4000 || address >= 0x4000 + RegisterSlots) throw "a row's register lies outside $4000-$401F";
        table[registerSlot(row.key)] = row.handler;
    }
    return table;
}

}  // namespace varkel

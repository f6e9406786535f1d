#include "core/state/section_checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "core/mappers/bank_windows.h"
#include "core/mappers/board_registry.h"
#include "core/record/timing_modes.h"
#include "core/state/machine_sections.h"

namespace varkel {

namespace {

// The staged bytes of the sections, read back as the records they are.
class Staged {
public:
    explicit Staged(const uint8_t* bytes) : bytes(bytes) {}

    template <typename Record>
    Record get(std::string_view name) const {
        Record record{};
        size_t offset = 0;
        for (const MachineSection& section : MachineSections) {
            if (std::string_view(section.name) == name && section.size == sizeof record) {
                std::memcpy(&record, bytes + offset, sizeof record);
                break;
            }
            offset += section.size;
        }
        return record;
    }

private:
    const uint8_t* bytes;
};

struct Limit {
    int64_t value;
    int64_t low;
    int64_t high;
};

bool within(std::initializer_list<Limit> limits) {
    return std::all_of(limits.begin(), limits.end(), [](const Limit& l) { return l.low <= l.value && l.value <= l.high; });
}

bool flags(std::initializer_list<int64_t> values) {
    return std::all_of(values.begin(), values.end(), [](int64_t v) { return v == 0 || v == 1; });
}

template <typename Byte, size_t N>
bool allAtMost(const Byte (&values)[N], int64_t high) {
    return std::all_of(std::begin(values), std::end(values), [high](Byte v) { return 0 <= v && v <= high; });
}

// The largest values the registers' tables give.
constexpr int64_t LargestLengthLoad = 254;
constexpr int64_t LargestPeriod = 0x7FF;
constexpr int64_t LargestSampleLength = 16 * 255 + 1;
constexpr int64_t LargestSamplePeriod = 428;
// The CPU pays a sample fetch's stall within the line it fell in, and a byte
// lasts longer than a line: a state owes a few cycles at most.
constexpr int64_t MostStallOwed = 16;
constexpr int64_t LargestPrgBank = 255;   // boards select 8-bit PRG bank numbers
constexpr int64_t LargestChrPage = LargestChrSelect;  // and CHR page numbers up to 9 bits, or RAM pages beside them
// Between two frame ends the sample channel's timer may fall behind the CPU
// clock; it catches up tick by tick, so a timer far behind would stall the
// program. No state the machine writes is more than a frame behind.
constexpr uint64_t MostSampleTimerLag = 2 * 312 * 113;

TimingMode stagedTiming(const Staged& s) { return s.get<TimingMode>("TIMING"); }

bool sameTiming(const TimingMode& a, const TimingMode& b) {
    return a.cpuClock == b.cpuClock && a.lineRate == b.lineRate && a.cyclesPerScanline == b.cyclesPerScanline &&
           a.visibleLines == b.visibleLines && a.vblankLine == b.vblankLine && a.linesPerFrame == b.linesPerFrame &&
           a.targetFrameRate == b.targetFrameRate;
}

bool anyBytes(const Staged&) { return true; }

// PLP and RTI keep bit 5 set and the break bit clear.
bool cpuRegisters(const Staged& s) { return (s.get<CpuRegisters>("CPU").P & (FlagBreak | FlagBit5)) == FlagBit5; }

bool operand(const Staged& s) { return flags({s.get<InstructionState>("OPERAND").operandIsAddress}); }

// A line's budget is at most a whole line; an overshoot is owed below 0.
bool cycleBudget(const Staged& s) { return s.get<int8_t>("CYCLES") <= stagedTiming(s).cyclesPerScanline; }

bool sramFlag(const Staged& s) { return flags({s.get<uint8_t>("SRAMON")}); }

// A select past the cartridge's banks wraps inside it; what the boards can
// select is bounded, and 99 marks nothing loaded.
bool bankTable(const Staged& s) {
    const BankTable banks = s.get<BankTable>("BANKS");
    const auto chrPages = [](const int16_t(&pages)[8]) {
        return std::all_of(std::begin(pages), std::end(pages), [](int16_t p) {
            return (0 <= p && p <= LargestChrPage) || p == ConsoleNameTablePage || p == ConsoleNameTablePage + 1;
        });
    };
    return allAtMost(banks.prgWindows, LargestPrgBank) && allAtMost(banks.prgSelects, LargestPrgBank) &&
           chrPages(banks.chrWindows) && chrPages(banks.chrSelects);
}

// renderLine is any line: the renderer and the sprite tests wrap it.
bool ppuRegisters(const Staged& s) {
    const PpuState p = s.get<PpuState>("PPU");
    return flags({p.nmiOnVblank, p.tallSprites, p.backgroundTableHigh, p.spriteTableHigh, p.increment32,
                  p.showSprites, p.showBackground, p.vblank, p.sprite0Hit, p.skipOamIncrement,
                  p.skipVramIncrement, p.writeToggle, p.scrollYPending,
                  p.renderLineFromAddress, p.vblankPeriod, p.greyscale, p.clipBackgroundLeft,
                  p.clipSpritesLeft}) &&
           (p.nameTableBase & ~0x0C00) == 0x2000 &&
           within({{p.scrollY, 0, 239}, {p.scrollAddress, 0, 0x7FFF}, {p.fineScrollX, 0, 7}, {p.emphasis, 0, 7}});
}

bool nameTableLayoutPages(const Staged& s) { return allAtMost(s.get<NameTableLayout>("NTLAYOUT").pages, 3); }

bool observedApu(const Staged& s) {
    const ApuState a = s.get<ApuState>("APU");
    return flags({a.squareEnabled[0], a.squareEnabled[1], a.triangleEnabled, a.noiseEnabled, a.squareHalt[0],
                  a.squareHalt[1]}) &&
           allAtMost(a.squareLength, LargestLengthLoad) && allAtMost(a.squareVolume, 15) &&
           allAtMost(a.outputLevel, 15);
}

bool envelope(const Envelope& e) {
    return flags({e.loop, e.constantVolume, e.start}) &&
           within({{e.parameter, 0, 15}, {e.divider, 0, 15}, {e.decay, 0, 15}});
}

bool pulse(const PulseChannel& p) {
    return envelope(p.envelope) && flags({p.timer.asleep, p.sweepEnabled, p.sweepNegate, p.sweepReload}) &&
           within({{p.duty, 0, 3}, {p.sequencePosition, 0, 7}, {p.period, 0, LargestPeriod},
                   {p.lengthCounter, 0, LargestLengthLoad}, {p.sweepPeriod, 0, 7}, {p.sweepShift, 0, 7},
                   {p.sweepDivider, 0, 7}});
}

bool triangle(const TriangleChannel& t) {
    return flags({t.timer.asleep, t.control, t.linearReloadPending}) &&
           within({{t.linearReload, 0, 127}, {t.linearCounter, 0, 127}, {t.period, 0, LargestPeriod},
                   {t.lengthCounter, 0, LargestLengthLoad}, {t.sequencePosition, 0, 31}});
}

bool noise(const NoiseChannel& n) {
    return envelope(n.envelope) && flags({n.timer.asleep, n.shortMode}) &&
           within({{n.periodIndex, 0, 15}, {n.lengthCounter, 0, LargestLengthLoad}, {n.shiftRegister, 0, 0x7FFF}});
}

// The sample channel keeps running while nothing is synthesised, so its
// timer must lie near the CPU clock.
bool sampleTimer(const ChannelTimer& timer, uint64_t clock) {
    const uint64_t latest = clock + LargestSamplePeriod;
    const uint64_t earliest = clock > MostSampleTimerLag ? clock - MostSampleTimerLag : 0;
    const bool tickNear = timer.nextTick == NeverTime || (earliest <= timer.nextTick && timer.nextTick <= latest);
    return tickNear && (timer.sleptAt == NeverTime || timer.sleptAt <= latest);
}

bool sample(const SampleChannel& c, uint64_t clock) {
    return flags({c.timer.asleep, c.loop, c.bufferFull, c.silent}) && sampleTimer(c.timer, clock) &&
           within({{c.rateIndex, 0, 15}, {c.level, 0, 127}, {c.startAddress, 0xC000, 0xFFC0},
                   {c.startLength, 1, LargestSampleLength}, {c.address, 0x8000, 0xFFFF},
                   {c.bytesRemaining, 0, LargestSampleLength}, {c.bitsRemaining, 1, 8},
                   {c.stallOwed, 0, MostStallOwed}});
}

// The other channels' timers, the sequencer's times, the mixer's console
// side, the step buffer, the clock and the filters are started afresh after a
// restore, before anything reads them (restoreSnapshot ends the synthesis).
// The board's sound chip goes on from the level it last gave, which any chip
// keeps well under twice the console's full output.
bool soundUnit(const Staged& s) {
    const SoundState sound = s.get<SoundState>("SOUND");
    const FrameSequencer& q = sound.sequencer;
    const bool expansionHeard = std::isfinite(sound.mixer.expansion) && std::fabs(sound.mixer.expansion) < 2;
    return pulse(sound.pulse[0]) && pulse(sound.pulse[1]) && triangle(sound.triangle) && noise(sound.noise) &&
           sample(sound.sample, s.get<uint64_t>("CPUCLOCK")) && allAtMost(sound.channelEnabled, 1) &&
           flags({q.fiveStep}) && q.step < (q.fiveStep ? 5 : 4) && expansionHeard;
}

struct SerialLatches {
    uint8_t latches[SerialSteps];
};
bool joypadLatches(const Staged& s, const char* name) { return allAtMost(s.get<SerialLatches>(name).latches, 1); }
bool joypad1Latches(const Staged& s) { return joypadLatches(s, "JOY1LAT"); }
bool joypad2Latches(const Staged& s) { return joypadLatches(s, "JOY2LAT"); }
bool serialPosition(const Staged& s, const char* name) { return s.get<uint8_t>(name) < SerialSteps; }
bool joypad1Position(const Staged& s) { return serialPosition(s, "JOY1POS"); }
bool joypad2Position(const Staged& s) { return serialPosition(s, "JOY2POS"); }
bool joypad1Strobe(const Staged& s) { return flags({s.get<uint8_t>("JOY1STRB")}); }
bool joypad2Strobe(const Staged& s) { return flags({s.get<uint8_t>("JOY2STRB")}); }

// The cartridge's board, with values its own row's check accepts.
bool boardRecord(const Staged& s) { return boardStateHolds(s.get<BoardState>("BOARDS")); }

bool timingMode(const Staged& s) {
    const TimingMode timing = stagedTiming(s);
    return sameTiming(timing, timingModeFor(TimingNtsc)) || sameTiming(timing, timingModeFor(TimingPal));
}

bool scanline(const Staged& s) { return s.get<uint16_t>("SCANLINE") < stagedTiming(s).linesPerFrame; }

bool skipCounter(const Staged& s) { return s.get<uint8_t>("SKIPCNT") <= LargestFrameSkip; }

bool genieCodes(const Staged& s) {
    const GenieTable table = s.get<GenieTable>("GENIE");
    if (table.genieCodeCount < 0 || table.genieCodeCount > MaxGenieCodes) return false;
    return std::all_of(table.genieCodes, table.genieCodes + table.genieCodeCount,
                       [](const GenieCode& c) { return c.eightLetters <= 1 && c.address >= 0x8000; });
}

struct SectionCheck {
    const char* name;
    bool (*holdsPossibleValues)(const Staged& staged);
};

// One row per section: each value a state can carry, against what the
// machine can hold. Sections of plain memory hold any bytes.
constexpr SectionCheck SectionChecks[] = {
    {"TIMING", timingMode},  // first: the checks below take their limits from it
    {"CPU", cpuRegisters},
    {"OPERAND", operand},
    {"CYCLES", cycleBudget},
    {"CPUCLOCK", anyBytes},  // the sample channel's timer is checked against it
    {"WORKRAM", anyBytes},
    {"STACK", anyBytes},
    {"BATTERY", anyBytes},
    {"PRGVIEW", anyBytes},
    {"SRAMON", sramFlag},
    {"BANKS", bankTable},
    {"PPU", ppuRegisters},
    {"PATTERNS", anyBytes},
    {"CHRRAM", anyBytes},
    {"NAMETBLS", anyBytes},
    {"PALETTE", anyBytes},  // every byte value has a colour
    {"NTLAYOUT", nameTableLayoutPages},
    {"APU", observedApu},
    {"SOUND", soundUnit},
    {"JOY1LAT", joypad1Latches},
    {"JOY1POS", joypad1Position},
    {"JOY1STRB", joypad1Strobe},
    {"JOY2LAT", joypad2Latches},
    {"JOY2POS", joypad2Position},
    {"JOY2STRB", joypad2Strobe},
    {"BOARDS", boardRecord},
    {"SCANLINE", scanline},
    {"SKIPCNT", skipCounter},
    {"GENIE", genieCodes},
};

// A new section must be thought through here before states carry it.
static_assert([] {
    for (const MachineSection& section : MachineSections) {
        const auto checked = [&](const SectionCheck& c) { return std::string_view(c.name) == section.name; };
        if (std::none_of(std::begin(SectionChecks), std::end(SectionChecks), checked)) return false;
    }
    return std::size(SectionChecks) == std::size(MachineSections);
}(), "every state section needs its row in SectionChecks");

}  // namespace

const char* sectionHoldingImpossibleValues(const uint8_t* staged) {
    const Staged sections(staged);
    for (const SectionCheck& check : SectionChecks) {
        if (!check.holdsPossibleValues(sections)) return check.name;
    }
    return nullptr;
}

}  // namespace varkel

#include "core/mappers/bandai_ffe.h"
#include "core/mappers/board_row.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

const RegisterCase BandaiFfeCases[] = {
    {.name = "BandaiPrgInAllThreeRanges", .mapper = 16, .writes = {{0x7FF8, 3}}, .prg = PrgBanks{6, 7, 14, 15}},
    {.name = "BandaiPrgAt6008", .mapper = 16, .writes = {{0x6008, 0x12}}, .prg = PrgBanks{4, 5, 14, 15}},
    {.name = "BandaiPastTheRangesIgnored", .mapper = 16,
     .writes = {{0x800E, 3}, {0x7FFE, 3}, {0x6010, 3}, {0x8018, 3}, {0x4504, 3}}, .prg = PrgBanks{0, 1, 14, 15}},
    {.name = "BandaiChrUnmasked", .mapper = 16, .writes = {{0x8003, 200}, {0x6007, 9}},
     .chr = ChrPages{0, 1, 2, 200, 4, 5, 6, 9}},
    {.name = "BandaiMirroringHorizontal", .mapper = 16, .writes = {{0x8009, 0}}, .mirror = Horizontal},
    {.name = "BandaiMirroringVertical", .mapper = 16, .writes = {{0x7FF9, 1}}, .mirror = Vertical},
    {.name = "BandaiMirroringPage0", .mapper = 16, .writes = {{0x6009, 2}}, .mirror = SinglePage0},
    {.name = "BandaiMirroringPage1", .mapper = 16, .writes = {{0x8009, 3}}, .mirror = SinglePage1},
    {.name = "BandaiMirroringOtherValues", .mapper = 16, .writes = {{0x8009, 4}}, .mirror = LoadMirroring},
    {.name = "FfePrgWindows", .mapper = 17, .writes = {{0x4504, 5}, {0x4507, 0x13}}, .prg = PrgBanks{5, 1, 14, 3}},
    {.name = "FfeChrUnmasked", .mapper = 17, .writes = {{0x4510, 9}, {0x4517, 200}},
     .chr = ChrPages{9, 1, 2, 3, 4, 5, 6, 200}},
    {.name = "FfeMirroringPage1", .mapper = 17, .writes = {{0x42FE, 0x10}}, .mirror = SinglePage1},
    {.name = "FfeMirroringPage0", .mapper = 17, .writes = {{0x42FE, 0xEF}}, .mirror = SinglePage0},
    {.name = "FfeMirroringVertical", .mapper = 17, .writes = {{0x42FF, 0x10}}, .mirror = Vertical},
    {.name = "FfeMirroringHorizontal", .mapper = 17, .writes = {{0x42FF, 0x00}}, .mirror = Horizontal},
    {.name = "FfeOtherAddressesIgnored", .mapper = 17,
     .writes = {{0x42FC, 0x10}, {0x42FD, 0x10}, {0x4500, 1}, {0x4508, 1}, {0x8000, 3}, {0x6004, 3}},
     .prg = PrgBanks{0, 1, 14, 15}},
    {.name = "FfeRangeIgnoredOnOtherBoards", .mapper = 4, .writes = {{0x4504, 5}, {0x4510, 9}, {0x42FF, 0x10}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
};
BOARD_REGISTER_TABLE(BandaiFfe, BandaiFfeCases);

// Both boards keep the same record.
bool counterIs(int counter, bool enabled) {
    const boards::WideIrqCounter& s = boardState<boards::WideIrqCounter>();
    return s.irqCounter == counter && s.irqEnabled == enabled;
}

const CounterCase WideCounters[] = {
    {.name = "BandaiFiresAtZeroAndAgainAfterAWrap", .mapper = 16,
     .writes = {{0x800B, 0x34}, {0x800C, 0x12}, {0x800A, 1}}, .irqSteps = {0x1234, 0x1234 + 0x10000},
     .steps = 0x1234 + 0x10000, .settled = [] { return counterIs(0, true); }},
    {.name = "BandaiStoppedCounterHolds", .mapper = 16,
     .writes = {{0x800B, 2}, {0x800C, 0}, {0x800A, 1}, {0x600A, 0}}, .irqSteps = {}, .steps = 10,
     .settled = [] { return counterIs(2, false); }},
    {.name = "BandaiResumesFromItsValue", .mapper = 16,
     .writes = {{0x800B, 9}, {0x800C, 0}, {0x600A, 0}, {0x7FFA, 1}}, .irqSteps = {9}, .steps = 20,
     .settled = [] { return counterIs(0, true); }},
    {.name = "FfeFiresAtFFFFAndAgainAfterAWrap", .mapper = 17, .writes = {{0x4502, 0xFE}, {0x4503, 0xFF}},
     .irqSteps = {1, 1 + 0x10000}, .steps = 1 + 0x10000, .settled = [] { return counterIs(0xFFFF, true); }},
    {.name = "FfeStopKeepsTheValue", .mapper = 17, .writes = {{0x4502, 0xFE}, {0x4503, 0xFF}, {0x4501, 0}},
     .irqSteps = {}, .steps = 10, .settled = [] { return counterIs(0xFFFE, false); }},
    {.name = "FfeHighByteRestarts", .mapper = 17,
     .writes = {{0x4502, 0xF0}, {0x4503, 0xFF}, {0x4501, 0}, {0x4503, 0xFF}}, .irqSteps = {15}, .steps = 20,
     .settled = [] { return counterIs(0xFFFF, true); }},
};
BOARD_COUNTER_TABLE(BandaiFfe, WideCounters);

}  // namespace
}  // namespace varkel::test

#include <gtest/gtest.h>

#include "core/cpu/cpu_bus.h"
#include "core/mappers/bank_windows.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

using MemoryMapTest = MachineTest;

TEST_F(MemoryMapTest, WorkRamAndStackPageMirrorEveryTwoKilobytes) {
    struct Alias {
        uint16_t written;
        uint16_t readBack;
    };
    const Alias aliases[] = {{0x0105, 0x0905}, {0x0105, 0x1105}, {0x0105, 0x1905}, {0x0010, 0x1810},
                             {0x07FF, 0x0FFF}, {0x1900, 0x0100}};
    for (const Alias& alias : aliases) {
        cpuWrite(alias.written, 0x5A);
        EXPECT_EQ(cpuRead(alias.readBack), 0x5A) << std::hex << alias.written << " -> " << alias.readBack;
        cpuWrite(alias.written, 0);
    }
    cpuWrite(0x0105, 0x77);
    EXPECT_EQ(machine.bus.StackPage[0x05], 0x77);
    EXPECT_EQ(machine.bus.WorkRam[0x105], 0) << "page 1 of the work RAM block is reached by no address";
}

TEST_F(MemoryMapTest, RegisterSpaceReadsZeroAndDropsUntrappedWrites) {
    for (uint16_t address : {0x2000, 0x2005, 0x2008, 0x3002, 0x4000, 0x4018, 0x5FFF}) {
        cpuWrite(address, 0xFF);
        EXPECT_EQ(cpuRead(address), 0) << std::hex << address;
    }
    EXPECT_EQ(machine.bus.CpuAddressMap[0x4018], &machine.bus.IoRegisterBytes[0]);
    EXPECT_EQ(machine.bus.CpuAddressMap[0x5FFF], &machine.bus.IoRegisterBytes[7]);
}

TEST_F(MemoryMapTest, CartridgeRamAnswersWhateverTheBatteryBit) {
    for (uint8_t battery : {0, 1}) {
        machine.cartridge.sramEnabled = battery;
        const uint8_t value = static_cast<uint8_t>(0x42 + battery);
        cpuWrite(0x6000, value);
        cpuWrite(0x7FFF, static_cast<uint8_t>(~value));
        EXPECT_EQ(machine.bus.BatteryRam[0], value) << "battery bit " << int(battery);
        EXPECT_EQ(cpuRead(0x6000), value) << "battery bit " << int(battery);
        EXPECT_EQ(cpuRead(0x7FFF), static_cast<uint8_t>(~value)) << "battery bit " << int(battery);
    }
}

TEST_F(MemoryMapTest, WritesToRomNeverChangeWhatIsRead) {
    powerOnWithProgram({0xEA, 0xEA});
    cpuWrite(0x8000, 0x00);
    EXPECT_EQ(cpuRead(0x8000), 0xEA);
}

TEST_F(MemoryMapTest, PaletteAddressesFoldOntoThirtyTwoEntries) {
    uint8_t** map = machine.ppuMemory.PpuAddressMap;
    uint8_t* palette = machine.ppuMemory.PaletteMemory;
    for (int address : {0x3F00, 0x3F10, 0x3F20, 0x3F30, 0x3FF0}) EXPECT_EQ(map[address], &palette[0]) << std::hex << address;
    EXPECT_EQ(map[0x3F14], &palette[20]);
    EXPECT_EQ(map[0x3F04], &palette[4]);
    EXPECT_EQ(map[0x3F3F], &palette[31]);
}

TEST_F(MemoryMapTest, NameTableWindowsFollowTheMirroring) {
    uint8_t** map = machine.ppuMemory.PpuAddressMap;
    NameTablePages& pages = machine.ppuMemory.nameTables;
    setMirroring(0, 1, 0, 1);
    EXPECT_EQ(map[0x3400], map[0x2400]);
    EXPECT_EQ(map[0x2C00], map[0x2400]);
    EXPECT_EQ(map[0x2400], &pages.TileBytes[TilesPerPage]);
    EXPECT_EQ(map[0x27C0], &pages.AttributeBytes[AttributesPerPage]) << "offsets from 960 reach the attributes";
    setMirroring(0, 0, 2, 2);
    EXPECT_EQ(map[0x2800], &pages.TileBytes[2 * TilesPerPage]) << "each window reaches the page it is given";
    setMirroring(1, 1, 1, 1);
    EXPECT_EQ(map[0x3000], &pages.TileBytes[TilesPerPage]);
    EXPECT_EQ(map[0x3EFF], map[0x2EFF]);
}

}  // namespace
}  // namespace varkel::test

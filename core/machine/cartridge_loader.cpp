#include "core/machine/cartridge_loader.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "core/record/machine_state.h"
#include "core/machine/run_control.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_registry.h"
#include "platform/binary_file.h"
#include "platform/host.h"

namespace varkel {

namespace {

using platform::BinaryFile;

constexpr char DialogFilter[] = "NES Binary Cartridge Dumps|*.nes";
constexpr uint8_t InesSignature[] = {'N', 'E', 'S', 0x1A};
constexpr char DamagedSignature[] = "KelVoran!";
constexpr int SignatureOffset = 7;
constexpr int SignatureLength = 9;
constexpr int HeaderSize = 16;
constexpr int TrainerSize = 512;
constexpr int TrainerOffsetInRam = 0x1000;  // CPU $7000
constexpr int PrgPageSize = 16384;

struct Header {
    uint8_t bytes[HeaderSize] = {};
    uint8_t flags() const { return bytes[6]; }
    uint8_t prgPages() const { return bytes[4]; }
    uint8_t chrPages() const { return bytes[5]; }
    bool isInes() const { return std::memcmp(bytes, InesSignature, sizeof InesSignature) == 0; }
    bool damaged() const { return std::memcmp(bytes + SignatureOffset, DamagedSignature, SignatureLength) == 0; }
};

void message(const std::string& text, const char* caption) { platform::host().messageBox(text, caption); }

// Overwrites the damaged signature on disk; skipped when the file cannot be written.
void repairHeader(const std::string& path) {
    message("Kelvoran-header found, attempting to fix...", "Error: Kelvoran Was Born");
    BinaryFile writable;
    std::string error;
    if (!writable.open(path.c_str(), BinaryFile::Mode::ReadWrite, error)) return;
    const uint8_t zeros[SignatureLength] = {};
    writable.writeAt(SignatureOffset, zeros, sizeof zeros);
}

// Anything else (a picture, a text renamed to .nes) would run as noise.
bool isInesImage(const Header& header, const std::string& path) {
    if (header.isInes()) return true;
    message("The file \"" + path + "\" is not an iNES cartridge: its first four bytes are not \"NES\" and $1A.",
            "Error: Cartridge Format");
    return false;
}

bool fitsInImages(const Header& header) {
    if (header.prgPages() <= MaxPrgPages && header.chrPages() <= MaxChrPages) return true;
    message("This cartridge is too large: its header declares " + std::to_string(header.prgPages()) +
                " PRG pages of 16 KB and " + std::to_string(header.chrPages()) +
                " CHR pages of 8 KB, but at most " + std::to_string(MaxPrgPages) + " of each fit.",
            "Error: Cartridge Size");
    return false;
}

// The console has two pages of name-table RAM, shared by the vertical and the
// horizontal arrangement; only a four-screen board adds the other two.
// 8 KB of CHR RAM, the usual size; an NES 2.0 header that declares 32 KB or
// more (byte 11, 64 << n bytes) gets 32 KB, the most any board carries.
uint8_t chrRamPagesOf(const Header& header) {
    const bool nes20 = (header.bytes[7] & 0x0C) == 0x08;
    const int shift = header.bytes[11] & 0x0F;
    const bool large = nes20 && shift != 0 && (64 << shift) >= ChrRamCapacity;
    return large ? ChrRamCapacity / ChrBankSize : 8;
}

void takeMirroring(uint8_t flags) {
    if (flags & 0x01) {
        setMirroring(0, 1, 0, 1);
    } else if (flags & 0x08) {
        setMirroring(0, 1, 2, 3);
    } else {
        setMirroring(0, 0, 1, 1);
    }
}

// Decided from the header alone. A damaged header's byte 7 reads 'K' ($4B)
// whether or not its repair on disk succeeded; taking 64 off leaves the low
// nibble, as a repaired byte 7 of zero gives as well.
uint8_t composeMapperNumber(const Header& header) {
    int mapper = header.flags() >> 4 | (header.bytes[7] & 0xF0);
    if (header.damaged() && mapper > 15) mapper -= 64;
    return static_cast<uint8_t>(mapper);
}

bool isMapperTaken(uint8_t mapperNumber) {
    if (isMapperSupported(mapperNumber)) return true;
    message("This game's mapper is not supported (" + std::to_string(mapperNumber) + ")!", "Error: Mappers");
    return false;
}

void warnSavesNotKept(const std::string& reason) {
    message("This game's saves will not be kept: " + reason, "Warning: Save File");
}

// Reads what the file holds of [offset, offset + size) over `into`; bytes
// past the file's end keep what they had.
void readOver(BinaryFile& file, uint64_t offset, uint8_t* into, size_t size) {
    static uint8_t chunk[PrgBankSize];
    size_t got = file.readAt(offset, chunk, size);
    std::memcpy(into, chunk, got);
}

uint32_t prgImageBytes() { return uint32_t{PrgBankSize} * machine.cartridge.prgBankCount; }

// A new save file holds what a fresh cartridge has: zero RAM, or the PRG
// image as it came, so that reading it back changes nothing.
bool createSaveFile(const std::string& saveName, std::string& error) {
    if (machine.cartridge.saveHoldsPrg) {
        return BinaryFile::replaceWhole(saveName.c_str(), machine.PrgImage, prgImageBytes(), error);
    }
    return BinaryFile::createZeroFilled(saveName.c_str(), SaveFileSize, error);
}

// Returns whether the save file was already there: a file the program did not
// create holds someone's data and is read before it is ever written over.
bool openSaveFile(const std::string& cartridgePath) {
    CartridgeInfo& cart = machine.cartridge;
    const std::string saveName = saveFileNameFor(cartridgePath);
    if (saveName.size() >= sizeof cart.saveFileName) {
        warnSavesNotKept("the save file's path is too long.");
        return false;
    }
    std::memcpy(cart.saveFileName, saveName.c_str(), saveName.size() + 1);
    if (saveName == cartridgePath) {
        warnSavesNotKept("its save file would be the cartridge file itself, \"" + saveName + "\".");
        return false;
    }
    std::string error;
    const bool existed = BinaryFile::exists(saveName.c_str());
    std::memset(cart.savedBatteryRam, 0, sizeof cart.savedBatteryRam);
    if (!existed && !createSaveFile(saveName, error)) {
        warnSavesNotKept("the save file \"" + saveName + "\" cannot be created (" + error + ").");
        return false;
    }
    if (!cart.saveFile.open(saveName.c_str(), BinaryFile::Mode::ReadWrite, error)) {
        warnSavesNotKept("the save file \"" + saveName + "\" cannot be opened (" + error + ").");
        return false;
    }
    return existed;
}

// The state slots are named after it; a path too long to keep leaves none.
void rememberCartridgeFile(const std::string& path) {
    char* kept = machine.cartridge.cartridgeFileName;
    const size_t length = path.size() < sizeof machine.cartridge.cartridgeFileName ? path.size() : 0;
    std::memcpy(kept, path.c_str(), length);
    kept[length] = 0;
}

// A flashed PRG image read over the cartridge's own: as with the RAM, a
// shorter file replaces only the start and a longer one is read only as far
// as the image goes.
void readFlashedPrg() {
    for (uint32_t offset = 0; offset < prgImageBytes(); offset += PrgBankSize) {
        readOver(machine.cartridge.saveFile, offset, machine.PrgImage + offset, PrgBankSize);
    }
    machine.cartridge.prgFlashed = 0;
}

void readSaveData() {
    CartridgeInfo& cart = machine.cartridge;
    if (cart.saveHoldsPrg) return readFlashedPrg();
    uint8_t saved[SaveFileSize];
    size_t got = cart.saveFile.readAt(0, saved, sizeof saved);
    std::memcpy(machine.bus.BatteryRam, saved, got);
    std::memcpy(cart.savedBatteryRam, machine.bus.BatteryRam, sizeof cart.savedBatteryRam);
}

// The save file is replaced as a whole, never written in place: a full disk
// or a crash part-way leaves the previous save as it was.
bool writeSaveFile() {
    CartridgeInfo& cart = machine.cartridge;
    std::string error;
    const uint8_t* bytes = cart.saveHoldsPrg ? machine.PrgImage : machine.bus.BatteryRam;
    const size_t size = cart.saveHoldsPrg ? prgImageBytes() : SaveFileSize;
    if (!BinaryFile::replaceWhole(cart.saveFileName, bytes, size, error)) {
        message(std::string("The battery RAM could not be saved to \"") + cart.saveFileName + "\" (" + error +
                    "); the save file keeps what it held before.",
                "Error: Save File");
        return false;
    }
    std::memcpy(cart.savedBatteryRam, machine.bus.BatteryRam, sizeof cart.savedBatteryRam);
    cart.prgFlashed = 0;
    return true;
}

bool hasSaveFileToWrite() {
    const CartridgeInfo& cart = machine.cartridge;
    return cart.sramEnabled && cart.saveFile.isOpen();
}

// Only what the last load wrote is cleared: the rest of each image is still
// zero, and stays unmapped for a small cartridge.
void loadImages(BinaryFile& file) {
    CartridgeInfo& cart = machine.cartridge;
    const uint64_t prgStart = HeaderSize + (cart.hasTrainer ? TrainerSize : 0);
    const uint64_t chrStart = prgStart + uint64_t{PrgPageSize} * cart.prgPages;
    std::memset(machine.PrgImage, 0, cart.prgImageBytesLoaded);
    for (int bank = 0; bank < cart.prgBankCount; ++bank) {
        readOver(file, prgStart + uint64_t{PrgBankSize} * bank, machine.PrgImage + bank * PrgBankSize, PrgBankSize);
    }
    cart.prgImageBytesLoaded = uint32_t{PrgBankSize} * cart.prgBankCount;
    std::memset(machine.ChrImage, 0, cart.chrImageBytesLoaded);
    for (int bank = 0; bank < cart.chrBankCount; ++bank) {
        readOver(file, chrStart + uint64_t{ChrBankSize} * bank, machine.ChrImage + bank * ChrBankSize, ChrBankSize);
    }
    cart.chrImageBytesLoaded = uint32_t{ChrBankSize} * cart.chrBankCount;
}

// The save file belongs to the cartridge being replaced: it is written back
// only while its RAM is enabled, and never left open for the next cartridge.
// A refused file leaves the game as it was, running or stopped.
LoadOutcome refuse(uint8_t wasRunning) {
    machine.run.running = wasRunning;
    return LoadOutcome::Refused;
}

void releasePreviousSaveFile() {
    writeBackBatteryRam();
    machine.cartridge.saveFile.close();
}

}  // namespace

// game.nes gives game.sav, as the path without its last three characters
// plus "sav" always did; other extensions are replaced, and a name without
// one gets ".sav" appended, so no name can lose letters of its stem.
std::string saveFileNameFor(const std::string& cartridgePath) {
    return std::filesystem::path(cartridgePath).replace_extension(".sav").string();
}

uint16_t bankMaskFor(uint16_t bankCount) {
    const int16_t n = static_cast<int16_t>(bankCount - 1);
    uint16_t mask = 0;
    for (int bit = 0; bit <= 10; ++bit) {
        if (n & (1 << bit)) mask = bit == 10 ? 0 : static_cast<uint16_t>((2 << bit) - 1);
    }
    return mask;
}

bool writeBackBatteryRam() {
    if (!hasSaveFileToWrite()) return true;
    const bool saved = writeSaveFile();
    machine.cartridge.saveFile.close();
    return saved;
}

bool saveChangedBatteryRam() {
    const CartridgeInfo& cart = machine.cartridge;
    if (!hasSaveFileToWrite()) return true;
    const bool changed = cart.saveHoldsPrg ? cart.prgFlashed != 0
                                           : std::memcmp(machine.bus.BatteryRam, cart.savedBatteryRam, SaveFileSize) != 0;
    if (!changed) return true;
    return writeSaveFile();
}

LoadOutcome loadCartridge() {
    CartridgeInfo& cart = machine.cartridge;
    const uint8_t wasRunning = machine.run.running;
    machine.run.running = 0;
    silenceAndDrain();
    std::optional<std::string> chosen = platform::host().chooseCartridgeFile(DialogFilter);
    if (!chosen) return LoadOutcome::Cancelled;
    const std::string& path = *chosen;

    BinaryFile file;
    std::string error;
    if (!file.open(path.c_str(), BinaryFile::Mode::Read, error)) {
        message("The cartridge \"" + path + "\" cannot be opened: " + error + ".", "Error: Open");
        return refuse(wasRunning);
    }
    Header header;
    file.readAt(0, header.bytes, HeaderSize);
    if (!isInesImage(header, path)) return refuse(wasRunning);
    if (header.damaged()) repairHeader(path);
    const uint8_t mapperNumber = composeMapperNumber(header);
    // Every refusal is decided here, from the file alone: the running game,
    // its save file included, is untouched until the new one is taken.
    if (!fitsInImages(header) || !isMapperTaken(mapperNumber)) return refuse(wasRunning);

    releasePreviousSaveFile();
    cart.sramEnabled = (header.flags() >> 1) & 1;
    cart.hasTrainer = (header.flags() >> 2) & 1;
    cart.fourScreenFlag = (header.flags() >> 3) & 1;
    cart.verticalFlag = header.flags() & 1;
    takeMirroring(header.flags());
    cart.mapperNumber = mapperNumber;
    cart.submapper = (header.bytes[7] & 0x0C) == 0x08 ? header.bytes[8] >> 4 : 0;
    cart.prgPages = header.prgPages();
    cart.chrPages = header.chrPages();

    platform::host().pumpMessages();
    const BoardRow& board = boardRow(cart.mapperNumber);
    cart.prgBankCount = static_cast<uint16_t>(2 * cart.prgPages);
    cart.chrBankCount = static_cast<uint16_t>(8 * cart.chrPages);
    cart.prgBankMask = bankMaskFor(cart.prgBankCount);
    cart.chrBankMask = bankMaskFor(cart.chrBankCount);
    cart.chrRamPages = board.chrRamPages != 0 ? board.chrRamPages : cart.chrPages == 0 ? chrRamPagesOf(header) : 0;
    if (cart.chrPages == 0) cart.chrBankMask = static_cast<uint16_t>(cart.chrRamPages - 1);
    loadImages(file);
    // The images come first: a flash board's new save file starts as its PRG.
    cart.saveHoldsPrg = cart.sramEnabled && board.savesFlashedPrg;
    cart.prgFlashed = 0;
    const bool hasSaveFile = cart.sramEnabled || board.savesWithoutBattery;
    const bool saveFileExisted = hasSaveFile && openSaveFile(path);
    if ((cart.sramEnabled || saveFileExisted) && cart.saveFile.isOpen()) readSaveData();
    if (cart.hasTrainer) readOver(file, HeaderSize, machine.bus.BatteryRam + TrainerOffsetInRam, TrainerSize);
    file.close();
    rememberCartridgeFile(path);
    powerOn();
    return LoadOutcome::Loaded;
}

}  // namespace varkel

/*
 * Saves a running machine to a state file, loads it back and checks that the pictures and the
 * machine's bytes follow the same course as before. The round-trip tests do this for a table of
 * generated board programs and for external cartridges. The refusal tests save a good state, alter
 * its bytes, and expect the load to fail with an exact message while the whole machine record
 * stays as it was. Alterations inside the compressed body go through `repacked`, so the checksum
 * still matches and the section checks are what refuses the file. The last tests cover the timing
 * mode and Game Genie codes a state carries, the slot file names, and a save that fails halfway.
 */
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <csignal>
#include <fstream>
#include <iterator>

#include "core/input/game_genie.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/machine/state_commands.h"
#include "core/mappers/discrete_boards.h"
#include "core/mappers/mmc1.h"
#include "core/mappers/mmc3.h"
#include "core/mappers/konami.h"
#include "core/mappers/sunsoft.h"
#include "core/state/machine_sections.h"
#include "core/state/state_file.h"
#include "tests/state/state_fixture.h"

namespace varkel::test {
namespace {

// The buffer starts out zeroed, so two snapshots can be compared whole with `==`: a byte that
// `takeSnapshot` left unwritten would be 0 in both.
std::vector<uint8_t> snapshotNow() {
    std::vector<uint8_t> bytes(SnapshotSize);
    takeSnapshot(bytes.data());
    return bytes;
}

// A file that cannot be opened gives an empty vector, not an error, so a missing file shows up
// later as a wrong size or wrong content.
std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next statement loads it. A file already there is replaced.
void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// --- Round trip: save while running, play on; load (stopped, then while
// running) and the same pictures and the same machine follow. ---

constexpr long FramesBeforeSave = 10;
constexpr long FramesAfterSave = 20;

class RoundTripTest : public StateTest {
protected:
    // Runs the same stretch three times: once while saving, once after a load on the stopped
    // machine, once after a load in mid-run. With `before` 10 and `after` 20 the first run gives
    // 30 pictures; the save is asked for when 10 frames are done, and pictures 10 to 29, counting
    // from 0, are what both replays must repeat.
    void expectRoundTrip(long before, long after) {
        selectStateSlot(3);
        const std::vector<uint32_t> played = runRecording(before + after, [&](long done) {
            if (done == before) requestStateSave();
        });
        // The whole list is compared, so the save must have given exactly one notice and nothing
        // before it may have given another. The rest of the helper needs the saved file, hence an
        // assertion that returns at once; on failure it shows the first message box, if there was
        // one.
        ASSERT_EQ(host.notices, std::vector<std::string>{"Varkel - State 3 saved"})
            << (host.messages.empty() ? "" : host.messages[0].text);
        EXPECT_TRUE(std::filesystem::exists(stateSlotFileName(3)));
        const std::vector<uint32_t> expected(played.begin() + before, played.end());
        const std::vector<uint8_t> end = snapshotNow();

        // The machine stands at the end of the first run here. The load has to take it back by
        // `after` frames before `runRecording` starts, or the very first picture differs. The
        // snapshot afterwards also catches differences that no picture shows.
        requestStateLoad();  // stopped: at once
        EXPECT_EQ(runRecording(after), expected) << "loaded while stopped";
        EXPECT_TRUE(snapshotNow() == end) << "the machine went another way than the first time";

        constexpr long Lead = 5;
        // The machine first runs five frames past the end of the replay, so the load has to
        // interrupt a run that is already somewhere else. Those five pictures are cut off before
        // comparing: of 5 + 20 pictures, the last 20 must equal `expected`.
        const std::vector<uint32_t> replayed = runRecording(Lead + after, [&](long done) {
            if (done == Lead) requestStateLoad();
        });
        EXPECT_EQ(std::vector<uint32_t>(replayed.begin() + Lead, replayed.end()), expected) << "loaded while running";
        EXPECT_TRUE(snapshotNow() == end);
        // `messages[0]` is evaluated only when the expectation fails, which is when the list has
        // an element.
        EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
        EXPECT_EQ(host.notices.back(), "Varkel - State 3 loaded");
    }
};

class BoardRoundTripTest : public RoundTripTest, public ::testing::WithParamInterface<BoardProgram> {};

TEST_P(BoardRoundTripTest, PlaysOnAlikeAfterLoading) {
    const BoardProgram& board = GetParam();
    const std::filesystem::path cartridge = dir.path(board.name + ".nes");
    writeBoardProgram(board, cartridge);
    loadCopy(cartridge);
    expectRoundTrip(FramesBeforeSave, FramesAfterSave);
}

// `Battery` goes into the fourth value of a row in `Boards`, a set of bits that can be joined with
// others, as `Unrom512Flash` does. `CharacterRam` goes into the sixth, where other rows give a
// number above zero.
constexpr uint8_t Battery = 0x02, CharacterRam = 0;

// Each row becomes one test, and its name serves both as the test's name and as the cartridge's
// file name, so names must be unique and made of letters, digits and underscores. The second value
// is the mapper number, the third a list of register addresses. A mapper may appear twice with
// different registers or flags: 24 is both `Vrc6` and `Vrc6Sound`, 30 is both `Unrom512` and
// `Unrom512Flash`. Values left off the end of a row take the defaults of `BoardProgram`.
const BoardProgram Boards[] = {
    {"Nrom", 0, {}, 0, 2, 1},
    {"Mmc1Battery", 1, {0x8000, 0xA000, 0xC000, 0xE000, 0x6000}, Battery},
    {"Unrom", 2, {0x8000}, 0, 8, CharacterRam},
    {"Cnrom", 3, {0x8000}},
    {"Mmc3", 4, {0x8000, 0x8001, 0xA000, 0xA001, 0xC000, 0xC001, 0xE001, 0x6000}},
    {"Mmc5", 5, {0x5100, 0x5101, 0x5102, 0x5103, 0x5104, 0x5105, 0x5106, 0x5107, 0x5113, 0x5114, 0x5117, 0x5120, 0x5127,
                 0x5128, 0x512B, 0x5130, 0x5203, 0x5204, 0x5205, 0x5000, 0x5003, 0x5015, 0x5011, 0x5C00, 0x6000,
                 0x8000}},
    {"Aorom", 7, {0x8000}, 0, 8, CharacterRam},
    {"FfeF3", 8, {0x8000}},
    {"Mmc2", 9, {0xA000, 0xB000, 0xC000, 0xD000, 0xE000, 0xF000}},
    {"ColorDreams", 11, {0x8000}},
    {"HundredInOne", 15, {0x8000, 0x8001, 0x8002, 0x8003}},
    {"Bandai", 16, {0x8000, 0x8003, 0x8008, 0x8009, 0x800A, 0x800B, 0x800C}},
    {"FfeF8", 17, {0x42FE, 0x42FF, 0x4502, 0x4503, 0x4504, 0x4510, 0x4514}},
    {"Vrc4ac", 21, {0x8000, 0x9000, 0x9004, 0xA000, 0xB000, 0xB002, 0xE0C0, 0xF000, 0xF002, 0xF004, 0xF006}},
    {"Vrc2a", 22, {0x8000, 0x9000, 0xA000, 0xB000, 0xB002, 0xD001}},
    {"Vrc2b", 23, {0x8000, 0x9000, 0xA000, 0xB000, 0xB001, 0xC002, 0xE003}},
    {"Vrc6", 24, {0x8000, 0xB003, 0xC000, 0xD000, 0xE002, 0xF000, 0xF001, 0xF002}},
    {"Vrc4bd", 25, {0x8000, 0x9002, 0x9001, 0xA000, 0xC001, 0xC00C, 0xF000, 0xF002, 0xF001, 0xF003}},
    {"Vrc6b", 26, {0x8000, 0xB003, 0xC000, 0xD000, 0xE001, 0xF000, 0xF002, 0xF001}},
    {"Nina1", 34, {0x7FFD, 0x7FFE, 0x7FFF}},
    {"Rambo1", 64, {0x8000, 0x8001, 0xA000}},
    {"Gnrom", 66, {0x8000}},
    {"Camerica", 71, {0xC000}, 0, 8, CharacterRam},
    {"Vrc3", 73, {0x8000, 0x9000, 0xA000, 0xB000, 0xC000, 0xD000, 0xF000}, 0, 8, CharacterRam},
    {"Vrc1", 75, {0x8000, 0x9000, 0xA000, 0xC000, 0xE000, 0xF000}},
    {"Vrc7", 85, {0x8000, 0x8010, 0x9000, 0xA008, 0xD010, 0xE000, 0xE010, 0xF000, 0xF010}},
    {"Board90", 90, {0x8000, 0x9000, 0xB000, 0xC000, 0xC001, 0xC003}},
    {"Board91", 91, {0x6000, 0x6001, 0x7000, 0x7001}},
    {"VsSystem", 99, {0x4016}},
    {"TwentyTwoInOne", 230, {0x8000}},
    {"Namco3446", 76, {0x8000, 0x8001}},
    {"Namco3433", 88, {0x8000, 0x8001}},
    {"Namco3425", 95, {0x8000, 0x8001}},
    {"Txsrom", 118, {0x8000, 0x8001, 0xC000, 0xC001, 0xE001, 0x6000}},
    {"Namco3453", 154, {0x8000, 0x8001, 0xC000}},
    {"Mmc1a", 155, {0x8000, 0xA000, 0xC000, 0xE000, 0x6000}},
    {"Namco108", 206, {0x8000, 0x8001}},
    {"Bandai74161", 70, {0x8000}},
    {"JalecoJf17", 72, {0x8000}},
    {"Irem74161", 78, {0x8000}},
    {"JalecoJf13", 86, {0x6000}},
    {"JalecoChrLatch", 87, {0x6000}, 0, 2},
    {"Sunsoft2OnSunsoft3", 89, {0x8000}},
    {"JalecoJf19", 92, {0x8000}},
    {"Sunsoft2", 93, {0x8000}, 0, 8, CharacterRam},
    {"Un1rom", 94, {0x8000}, 0, 8, CharacterRam},
    {"IremTamS1", 97, {0x8000}, 0, 8, CharacterRam},
    {"Nina03", 113, {0x4100, 0x5F00}},
    {"JalecoJf11", 140, {0x6000}},
    {"BandaiOneScreen", 152, {0x8000}},
    {"CrazyClimber", 180, {0x8000}, 0, 8, CharacterRam},
    {"Sunsoft1", 184, {0x6000}},
    {"CnromProtected", 185, {0x8000}, 0, 2, 1},
    {"Quattro", 232, {0x8000, 0xC000}, 0, 16, CharacterRam},
    {"JalecoSs88006", 18, {0x8000, 0x8001, 0x9002, 0xA000, 0xA001, 0xE000, 0xE003, 0xF000, 0xF001, 0xF002, 0x6000},
     Battery},
    {"IremG101", 32, {0x8000, 0x9000, 0xA000, 0xB000, 0xB007}},
    {"TaitoTc0190", 33, {0x8000, 0x8001, 0x8002, 0xA000}},
    {"TaitoTc0690", 48, {0x8000, 0x8002, 0xA001, 0xC000, 0xC001, 0xC002, 0xE000}},
    {"IremH3001", 65, {0x8000, 0x9000, 0x9001, 0x9003, 0x9004, 0x9005, 0x9006, 0xB000}},
    {"TaitoX1005", 80, {0x7EF0, 0x7EF2, 0x7EF6, 0x7EF8, 0x7EFA, 0x7F00, 0x7F85}, Battery},
    {"TaitoX1017", 82, {0x7EF0, 0x7EF3, 0x7EF6, 0x7EF7, 0x7EF9, 0x7EFA, 0x6000, 0x7000}, Battery},
    {"TaitoX1005NameTables", 207, {0x7EF0, 0x7EF1, 0x7EF9, 0x7EFC, 0x7F10}},
    {"Sunsoft3", 67, {0x8800, 0x9800, 0xB800, 0xC800, 0xD800, 0xE800, 0xF800}},
    {"Fme7Battery", 69, {0x8000, 0xA000, 0xC000, 0xE000, 0x6000}, Battery},
    {"Vrc6Sound", 24, {0x9000, 0x9001, 0x9002, 0xA002, 0xB000, 0xB002, 0x9003}},
    {"Namco163", 19, {0x8000, 0x8800, 0xC000, 0xC800, 0xE000, 0xE800, 0xF000, 0xF800, 0x4800, 0x5000, 0x5800, 0x6000}},
    {"Namco175", 210, {0x8000, 0xC000, 0xE000, 0x6000}},
    {"Sunsoft4", 68, {0x8000, 0xC000, 0xD000, 0xE000, 0xF000, 0x6000}},
    {"Action53", 28, {0x5000, 0x8000, 0x5001, 0x8001, 0x5080, 0x8002, 0x5081, 0x8003}, 0, 16, CharacterRam},
    {"Unrom512", 30, {0x8000, 0xC000}, 0, 32, CharacterRam},
    {"Unrom512Flash", 30, {0xC000, 0x9555, 0xAAAA}, Battery | 0x08, 32, CharacterRam},
    {"Irem77", 77, {0x8000}},
    {"Gtrom", 111, {0x5000, 0x7000}, 0, 32, CharacterRam},
    {"Tqrom", 119, {0x8000, 0x8001, 0xA000, 0xC000, 0xC001, 0xE001}, 0, 8, 4},
};

INSTANTIATE_TEST_SUITE_P(EveryBoard, BoardRoundTripTest, ::testing::ValuesIn(Boards),
                         [](const auto& info) { return info.param.name; });

class ExternalRoundTripTest : public RoundTripTest, public ::testing::WithParamInterface<const char*> {};

// The save comes after 60 frames and 60 more are compared, against 10 and 20 for the generated
// boards.
TEST_P(ExternalRoundTripTest, PlaysOnAlikeAfterLoading) {
    SKIP_WITHOUT_ROMS(rom, GetParam());
    loadCopy(rom);
    expectRoundTrip(60, 60);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ExternalRoundTripTest,
                         ::testing::Values("games/nes15-NTSC.nes", "games/nes15-PAL.nes", "games/Duelito.nes",
                                           "mappers/240pee-unrom.nes", "mappers/litewall-mmc1-battery.nes",
                                           "mappers/rastesam4-mmc3.nes", "mappers/test_buttons-cnrom.nes",
                                           "ppu/spritecans.nes"),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so "games/nes15-NTSC.nes" becomes "nes15_NTSC". The directory
                             // is dropped: two cartridges with the same file name in different
                             // directories would clash.
                             std::string name = std::filesystem::path(info.param).stem().string();
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// --- Refusals: the message, and not one byte of the machine changed. ---

// The compressed body of a state file, unpacked, changed and packed again
// with a header that checks out: what another build of the program would write.
std::vector<uint8_t> repacked(const std::vector<uint8_t>& file, void (*change)(std::vector<uint8_t>& body)) {
    // The header is 32 bytes: the unpacked body size stands at 20, the packed size at 24 and the
    // checksum at 28, each four bytes, lowest byte first. The remaining fields are copied from
    // `file` unchanged, so a header byte altered before the call keeps its new value and gets a
    // checksum that matches it. `file` must hold a whole header and body.
    constexpr size_t Header = 32;
    // Bytes 0x20 0x4E 0x00 0x00 read as 0x4E20, or 20,000. The top byte is made unsigned before
    // the shift, because 0x80 or more shifted left by 24 would not fit a signed int.
    auto get32 = [&](size_t at) { return uint32_t{file[at]} | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t{file[at + 3]} << 24; };
    std::vector<uint8_t> body(get32(20));
    uLongf bodySize = body.size();
    // `uncompress` takes the room available in `bodySize` and needs the full unpacked size from
    // the header. This is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(uncompress(body.data(), &bodySize, file.data() + Header, get32(24)), Z_OK);
    change(body);
    // `compressBound` gives the largest size the packed body can reach; the vector is cut down to
    // the real size once that is known.
    std::vector<uint8_t> out(Header + compressBound(body.size()));
    std::copy_n(file.begin(), Header, out.begin());
    uLongf packedSize = out.size() - Header;
    EXPECT_EQ(compress(out.data() + Header, &packedSize, body.data(), body.size()), Z_OK);
    out.resize(Header + packedSize);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    // Both sizes must be in place before the checksum is taken, since it runs over header bytes 0
    // to 27 and then over the packed body. Its own field at 28 lies outside that range.
    put32(20, static_cast<uint32_t>(body.size()));
    put32(24, static_cast<uint32_t>(packedSize));
    const uLong crc = crc32(crc32(0, nullptr, 0), out.data(), 28);
    put32(28, static_cast<uint32_t>(crc32(crc, out.data() + Header, static_cast<uInt>(packedSize))));
    return out;
}

// One way to spoil a good state file. `change` works on the packed file as it lies on disk, and
// null leaves the file as it is; being a plain function pointer, it takes only lambdas that
// capture nothing.
struct RefusalCase {
    std::string name;
    bool ofAnotherCartridge;
    void (*change)(std::vector<uint8_t>& file);
    std::string message;
};

// GoogleTest finds this by the argument's type and prints the row's name; without it, a failure
// would show the raw bytes of the struct.
void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }

class StateRefusalTest : public StateTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StateRefusalTest, RefusesWithAMessageAndLeavesTheMachineAlone) {
    const RefusalCase& row = GetParam();
    std::string message;
    const std::filesystem::path other = dir.path("other.nes"), game = dir.path("game.nes");
    writeBoardProgram({"other", 1, {0x8000}}, other);
    writeBoardProgram({"game", 4, {0x8000, 0x8001, 0xC000, 0xC001, 0xE001}}, game);
    loadCopy(other);
    runRecording(3);
    ASSERT_TRUE(saveStateFile(dir.path("other.state").c_str(), message)) << message;
    loadCopy(game);
    runRecording(10);
    ASSERT_TRUE(saveStateFile(dir.path("game.state").c_str(), message)) << message;
    // Seven more frames take the machine away from the moment it was saved. Without them, a load
    // that wrongly restored something could put back the very values already there, and the
    // comparison of the two records would not notice.
    runRecording(7);

    std::vector<uint8_t> file = readBytes(dir.path(row.ofAnotherCartridge ? "other.state" : "game.state"));
    if (row.change) row.change(file);
    writeBytes(dir.path("refused.state"), file);
    const std::vector<uint8_t> before = wholeRecord();
    EXPECT_FALSE(loadStateFile(dir.path("refused.state").c_str(), message));
    EXPECT_EQ(message, row.message);
    EXPECT_TRUE(wholeRecord() == before) << "the machine record changed";
}

// The expected messages also fix the order of the checks. The version rows change byte 8 without
// renewing the checksum and still expect the version message, so the version is judged before the
// checksum; `NotAState` is only ten bytes long, yet must not be called truncated. The last two
// rows repack the body so that the checksum passes: one alters a letter in the first section's
// name, the other adds a data byte at 12, after the 8-byte name and 4-byte size, and raises the
// size by one to match.
const RefusalCase Refusals[] = {
    {"AnotherCartridge", true, nullptr, "This state belongs to another cartridge."},
    {"Truncated", false, [](auto& f) { f.erase(f.end() - 100, f.end()); }, "This state file is truncated."},
    {"CutInTheHeader", false, [](auto& f) { f.erase(f.begin() + 20, f.end()); }, "This state file is truncated."},
    {"FlippedBodyByte", false, [](auto& f) { f[f.size() / 2] ^= 0x10; }, "This state file is damaged."},
    {"FlippedHeaderByte", false, [](auto& f) { f[16] ^= 0x01; }, "This state file is damaged."},
    {"TrailingBytes", false, [](auto& f) { f.push_back(0); }, "This state file is damaged."},
    {"NewerVersion", false, [](auto& f) { f[8] = 5; }, "This state was written by a newer version of Varkel."},
    {"OlderVersion", false, [](auto& f) { f[8] = 1; },
     "This state was written by an older version of Varkel, whose states this one cannot load."},
    {"VersionTwo", false, [](auto& f) { f[8] = 2; },
     "This state was written by an older version of Varkel, whose states this one cannot load."},
    {"VersionThree", false, [](auto& f) { f[8] = 3; },
     "This state was written by an older version of Varkel, whose states this one cannot load."},
    {"TimingByteOtherThanTheBody", false, [](auto& f) { f[17] = 1, f = repacked(f, [](std::vector<uint8_t>&) {}); },
     "This state file is damaged."},
    {"NotAState", false, [](auto& f) { f.assign({'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0}); },
     "This file is not a Varkel state."},
    {"UnknownSection", false,
     [](auto& f) { f = repacked(f, [](std::vector<uint8_t>& body) { body[2] = 'X'; }); },
     "This state was written by another build of Varkel and does not fit this one."},
    {"SectionOfAnotherSize", false,
     [](auto& f) { f = repacked(f, [](std::vector<uint8_t>& body) { body.insert(body.begin() + 8 + 4, 0), ++body[8]; }); },
     "This state was written by another build of Varkel and does not fit this one."},
};

INSTANTIATE_TEST_SUITE_P(States, StateRefusalTest, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return info.param.name; });

// A state whose checksums check out but whose values no console holds: a
// frame that never ends, an index past its table. Each is refused before
// anything is restored, naming the section.
struct ImpossibleValue {
    std::string name;
    const char* section;
    // Counted from the first byte of the section's data, after its name and size.
    size_t offset;
    std::vector<uint8_t> bytes;  // little-endian, written at `offset` into the section
    // Rows for the BOARDS section must name the board whose state struct their offset is taken
    // from, since that section holds the state of the loaded board.
    uint8_t mapper = 4;          // the board of the cartridge the state is saved from
};

void PrintTo(const ImpossibleValue& row, std::ostream* out) { *out << row.name; }

// The body is a chain of sections, each an 8-byte name, a 4-byte size and that many bytes of data.
// A section of 4 data bytes at position 0 is thus followed by the next one at 16. The bytes are
// overwritten in place, so no size in the chain changes; the row's offset and bytes must lie
// within the section.
void writeIntoSection(std::vector<uint8_t>& body, const ImpossibleValue& row) {
    for (size_t at = 0; at + 12 <= body.size();) {
        const uint32_t size = body[at + 8] | body[at + 9] << 8 | body[at + 10] << 16 | uint32_t{body[at + 11]} << 24;
        // A name of eight letters, such as SCANLINE, fills its field and has no zero at the end,
        // so the length is capped at 8.
        if (std::string(reinterpret_cast<const char*>(&body[at]), strnlen(reinterpret_cast<const char*>(&body[at]), 8)) ==
            row.section) {
            std::copy(row.bytes.begin(), row.bytes.end(), body.begin() + static_cast<long>(at + 12 + row.offset));
            return;
        }
        at += 12 + size;
    }
    // A section name that matches nothing fails the test here, instead of leaving an unchanged
    // state whose successful load would be hard to explain.
    ADD_FAILURE() << "no section " << row.section;
}

class ImpossibleValueTest : public StateTest, public ::testing::WithParamInterface<ImpossibleValue> {};

TEST_P(ImpossibleValueTest, IsRefusedBeforeAnythingIsRestored) {
    // `repacked` takes a plain function pointer, so its lambda cannot capture the row; it can
    // reach a static variable without capturing. The pointer is assigned on its own line because a
    // static initialiser runs only for the first row.
    static const ImpossibleValue* current = nullptr;
    current = &GetParam();
    const std::filesystem::path game = dir.path("game.nes");
    const std::vector<uint16_t> mmc3Registers = {0x8000, 0x8001, 0xC000, 0xC001, 0xE001};
    writeBoardProgram({"game", current->mapper, current->mapper == 4 ? mmc3Registers : std::vector<uint16_t>{}}, game);
    loadCopy(game);
    runRecording(10);
    std::string message;
    ASSERT_TRUE(saveStateFile(dir.path("game.state").c_str(), message)) << message;
    runRecording(5);
    writeBytes(dir.path("crafted.state"), repacked(readBytes(dir.path("game.state")),
                                                  [](std::vector<uint8_t>& body) { writeIntoSection(body, *current); }));
    const std::vector<uint8_t> before = wholeRecord();
    EXPECT_FALSE(loadStateFile(dir.path("crafted.state").c_str(), message));
    EXPECT_EQ(message, std::string("This state file is damaged: its ") + current->section +
                           " section holds values the console cannot have.");
    EXPECT_TRUE(wholeRecord() == before) << "the machine record changed";
}

// `sample` is a struct inside `SoundState`, so a field in it is reached by adding two offsets,
// this one and the field's own.
constexpr size_t SampleAt = offsetof(SoundState, sample);
const std::vector<uint8_t> NeverEnding = {0xFF, 0xFF};

const ImpossibleValue ImpossibleValues[] = {
    {"VblankLineNeverReached", "TIMING", offsetof(TimingMode, vblankLine), NeverEnding},
    {"OneLineFrames", "TIMING", offsetof(TimingMode, linesPerFrame), {1, 0}},
    {"NoLinesPerFrame", "TIMING", offsetof(TimingMode, linesPerFrame), {0, 0}},
    {"ScanlinePastTheFrame", "SCANLINE", 0, {0x38, 0x01}},
    {"BudgetOverALine", "CYCLES", 0, {127}},
    {"BreakBitInP", "CPU", offsetof(CpuRegisters, P), {0x34}},
    {"PrgSelectPastTheBoards", "BANKS", offsetof(BankTable, prgSelects), {0x00, 0x01}},
    {"NegativeChrWindow", "BANKS", offsetof(BankTable, chrWindows), {0xFF, 0xFF}},
    {"FineScrollOfNine", "PPU", offsetof(PpuState, fineScrollX), {9}},
    {"EmphasisPastThreeBits", "PPU", offsetof(PpuState, emphasis), {8}},
    {"NameTablePageFour", "NTLAYOUT", 0, {4}},
    {"SquareVolumeSixteen", "APU", offsetof(ApuState, squareVolume), {16}},
    {"PulseDutyFour", "SOUND", offsetof(SoundState, pulse) + offsetof(PulseChannel, duty), {4}},
    {"TriangleStep32", "SOUND", offsetof(SoundState, triangle) + offsetof(TriangleChannel, sequencePosition), {32}},
    {"NoisePeriod16", "SOUND", offsetof(SoundState, noise) + offsetof(NoiseChannel, periodIndex), {16}},
    {"SampleRate16", "SOUND", SampleAt + offsetof(SampleChannel, rateIndex), {16}},
    {"SampleAddressBelowRom", "SOUND", SampleAt + offsetof(SampleChannel, address), {0x00, 0x20}},
    {"SampleStallOwedForLines", "SOUND", SampleAt + offsetof(SampleChannel, stallOwed), {0x00, 0x10}},
    {"SampleTimerFarBehind", "SOUND", SampleAt + offsetof(SampleChannel, timer), std::vector<uint8_t>(8, 0)},
    {"SequencerStepFive", "SOUND", offsetof(SoundState, sequencer) + offsetof(FrameSequencer, step), {5}},
    {"SerialPosition24", "JOY1POS", 0, {24}},
    {"LatchOfTwo", "JOY2LAT", 3, {2}},
    {"Mmc3BankIndexEight", "BOARDS", offsetof(boards::Mmc3State, bankIndex), {8}},
    {"Rambo1BankIndexSixteen", "BOARDS", offsetof(boards::Mmc3State, bankIndex), {16}, 64},
    {"Mmc1ShiftCountFive", "BOARDS", offsetof(boards::Mmc1State, shiftCount), {5}, 1},
    {"PowerCycleCountFive", "BOARDS", offsetof(boards::Mapper230State, powerCycleCount), {5}, 230},
    {"Fme7CommandSixteen", "BOARDS", offsetof(boards::Fme7State, command), {16}, 69},
    {"Sunsoft5bEnvelopeStep32", "BOARDS",
     offsetof(boards::Fme7State, sound) + offsetof(boards::Sunsoft5bSound, envelopeStep), {32}, 69},
    {"Vrc6SawStepFourteen", "BOARDS",
     offsetof(boards::Vrc6State, sound) + offsetof(boards::Vrc6Sound, saw) + offsetof(boards::Vrc6Saw, step), {14}, 24},
    {"Sunsoft3ByteOrderTwo", "BOARDS", offsetof(boards::Sunsoft3State, highByteNext), {2}, 67},
    {"RecordOfAnotherBoard", "BOARDS", offsetof(BoardState, mapper), {1}},
    {"SkipCounterPastSixty", "SKIPCNT", 0, {61}},
    {"FiftyOneGenieCodes", "GENIE", offsetof(GenieTable, genieCodeCount), {51, 0, 0, 0}},
    {"NegativeGenieCount", "GENIE", offsetof(GenieTable, genieCodeCount), {0xFF, 0xFF, 0xFF, 0xFF}},
};

INSTANTIATE_TEST_SUITE_P(States, ImpossibleValueTest, ::testing::ValuesIn(ImpossibleValues),
                         [](const auto& info) { return info.param.name; });

// --- What a state brings along: its timing mode and its Game Genie codes ---

class StateSettingsTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        const std::filesystem::path game = dir.path("game.nes");
        writeBoardProgram({"game", 4, {0x8000, 0x8001, 0xC000, 0xC001, 0xE001}}, game);
        loadCopy(game);
    }
};

// The machine runs on in the state's mode, and says so: the notice, and the
// host, which ticks the CPU Mode item.
TEST_F(StateSettingsTest, APalStateSwitchesAnNtscRunToPal) {
    setTimingMode(TimingPal);
    runRecording(5);
    selectStateSlot(2);
    requestStateSave();
    // The mode must differ from the saved one when the load comes, or there would be no switch to
    // report.
    setTimingMode(TimingNtsc);
    runRecording(3);
    requestStateLoad();
    ASSERT_TRUE(host.messages.empty()) << host.messages[0].text;
    EXPECT_EQ(host.notices.back(), "Varkel - State 2 loaded (PAL)");
    EXPECT_EQ(machine.timing.linesPerFrame, 312);
    EXPECT_EQ(machine.timing.targetFrameRate, 50);
    EXPECT_EQ(host.timingOrCodesRestorations, 1);
    // The machine is already in PAL mode now, so the same load brings no change: the notice loses
    // its "(PAL)" and the host's count stays at 1.
    requestStateLoad();
    EXPECT_EQ(host.notices.back(), "Varkel - State 2 loaded") << "no change, nothing more said";
    EXPECT_EQ(host.timingOrCodesRestorations, 1);
}

// A state holds the codes in force when it was saved, whatever is in force
// when it is loaded; the host is told to show them.
TEST_F(StateSettingsTest, GenieCodesComeBackWithTheState) {
    decodeGenieCodes({"GXSXGKSV", "aaaaaa"});
    std::string message;
    ASSERT_TRUE(saveStateFile(dir.path("with.state").c_str(), message)) << message;
    decodeGenieCodes({});
    ASSERT_TRUE(saveStateFile(dir.path("without.state").c_str(), message)) << message;
    // A third code, found in neither state, is in force when the first load comes. The exact lists
    // below show that loading replaces the table and does not add to it, and that a state saved
    // without codes clears it.
    decodeGenieCodes({"SXIOPO"});

    ASSERT_TRUE(loadStateFile(dir.path("with.state").c_str(), message)) << message;
    // The code entered in small letters comes back in capitals.
    EXPECT_EQ(activeGenieCodes(), (std::vector<std::string>{"GXSXGKSV", "AAAAAA"}));
    EXPECT_EQ(host.timingOrCodesRestorations, 1);
    ASSERT_TRUE(loadStateFile(dir.path("without.state").c_str(), message)) << message;
    EXPECT_TRUE(activeGenieCodes().empty());
    EXPECT_EQ(host.timingOrCodesRestorations, 2);
}

// --- Files and slots ---

using StateSlotTest = StateTest;

// Files left beside `path` by an unfinished write.
std::vector<std::string> partialFilesBeside(const std::filesystem::path& path) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        const std::string name = entry.path().filename().string();
        // The dot keeps the file itself out: for "game.state", a name such as "game.state.x"
        // counts and "game.state" does not.
        if (name.starts_with(path.filename().string() + ".")) found.push_back(name);
    }
    return found;
}

// The file-size limit stands in for a full disk: the state already in the
// slot stays whole, and no temporary file is left behind.
TEST_F(StateSlotTest, AFailedWriteKeepsTheOldState) {
    const std::filesystem::path game = dir.path("game.nes");
    writeBoardProgram({"game", 4, {0x8000, 0x8001}}, game);
    loadCopy(game);
    std::string message;
    const std::filesystem::path state = dir.path("game.state");
    ASSERT_TRUE(saveStateFile(state.c_str(), message)) << message;
    const std::vector<uint8_t> old = readBytes(state);
    runRecording(5);

    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    // Writing past the limit raises this signal, which ends the process by default. Ignored, it
    // lets the write fail with an error that `saveStateFile` can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = unlimited;
    // Sixteen bytes is less than the 32-byte header, so no state can fit. Only the soft limit is
    // lowered, which an ordinary process may raise again up to the hard one.
    full.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &full);
    const bool saved = saveStateFile(state.c_str(), message);
    // The limit holds for the whole process, so it is lifted before the first expectation; the
    // result is kept in `saved` until then.
    setrlimit(RLIMIT_FSIZE, &unlimited);

    EXPECT_FALSE(saved);
    EXPECT_NE(message.find("could not be written"), std::string::npos) << message;
    EXPECT_EQ(readBytes(state), old);
    EXPECT_EQ(partialFilesBeside(state), std::vector<std::string>());
}

TEST_F(StateSlotTest, SlotsLieBesideTheCartridgeAndAnEmptyOneSaysSo) {
    const std::filesystem::path game = dir.path("game.nes");
    writeBoardProgram({"game", 0, {}}, game);
    loadCopy(game);
    for (int slot = 0; slot < StateSlotCount; ++slot) {
        // The slot number takes the place of the cartridge's extension: "game.nes" with slot 3
        // gives "game.st3".
        EXPECT_EQ(stateSlotFileName(slot), dir.path("game.st" + std::to_string(slot)).string());
    }
    selectStateSlot(7);
    const std::vector<uint8_t> before = wholeRecord();
    requestStateLoad();
    EXPECT_TRUE(host.messages.empty()) << "news over the picture, no box to answer";
    EXPECT_EQ(host.shownMessages, std::vector<std::string>{"State slot 7 is empty"});
    EXPECT_TRUE(wholeRecord() == before);
}

// A cartridge named like a state slot is never overwritten by that slot.
TEST_F(StateSlotTest, ASlotNeverReplacesTheCartridgeFile) {
    // Slot 4 of a cartridge called "game" is "game.st4", the cartridge file itself. The save must
    // end in an error box, with no notice of success and the file's bytes unchanged.
    const std::filesystem::path game = dir.path("game.st4");
    writeBoardProgram({"game", 0, {}}, game);
    loadCopy(game);
    const std::vector<uint8_t> cartridge = readBytes(game);
    selectStateSlot(4);
    requestStateSave();
    // The count is asserted first because the next line reads `messages[0]`.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Error: Save State");
    EXPECT_EQ(readBytes(game), cartridge);
    EXPECT_TRUE(host.notices.empty());
}

// No cartridge is loaded in this test, so the save must refuse before it creates a file at the
// given path.
TEST_F(StateSlotTest, WithoutACartridgeThereIsNothingToSaveOrLoad) {
    std::string message;
    EXPECT_FALSE(saveStateFile(dir.path("none.state").c_str(), message));
    EXPECT_EQ(message, "No cartridge is loaded.");
    EXPECT_FALSE(std::filesystem::exists(dir.path("none.state")));
}

}  // namespace
}  // namespace varkel::test

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "core/machine/frame_loop.h"
#include "core/machine/run_control.h"
#include "core/ppu/display_output.h"
#include "core/ppu/renderer.h"
#include "core/ppu/screenshot.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

// Runs the test inside a folder of its own, as the screenshot goes to the working directory.
class DisplayTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path(""));
        machine.frame.frameSkip = 1;
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        MachineTest::TearDown();
    }

    void useDepth(int bytesPerPixel) {
        host.depth = 8 * bytesPerPixel;
        videoUpdate();
    }
    // A picture whose every row has its own colour, row y colour y AND $3F.
    static void drawRowStripes() {
        machine.frame.skipCounter = 1;
        fillBackdrop();
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 256; ++x) plotPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), y & 0x3F);
        }
    }
    static void presentDrawnFrame() {
        machine.frame.skipCounter = static_cast<uint8_t>(machine.frame.frameSkip);
        presentFrame();
    }
    static std::vector<uint8_t> screenshotBytes() {
        std::ifstream file(ScreenshotFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    static uint32_t field(const std::vector<uint8_t>& bytes, size_t at, int size) {
        uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
        return value;
    }

    TempDir folder;
    std::filesystem::path previous;
};

TEST_F(DisplayTest, EveryDepthTakesItsPixelFormatWithoutAMessage) {
    for (int depth : {8, 16, 24, 32, 4}) {
        host.messages.clear();
        host.depth = depth;
        videoStartup();
        EXPECT_EQ(machine.frameBuffer.bytesPerPixel, depth / 8);
        videoUpdate();
        EXPECT_EQ(machine.frameBuffer.bytesPerPixel, depth / 8);
        EXPECT_TRUE(host.messages.empty()) << "depth " << depth;
    }
}

TEST_F(DisplayTest, EightBitDisplaysGetTheConsoleColoursInstalled) {
    useDepth(1);
    for (int i = 0; i < ColourCount; ++i) {
        const uint8_t* installed = host.palette[machine.display.IndexTranslation[i]];
        EXPECT_EQ(0, std::memcmp(installed, NesColourTable[i], 3)) << "colour " << i;
    }
}

TEST_F(DisplayTest, ShowsTheVisibleRowsOneToOne) {
    struct { TimingStandard timing; int rows, windowY; } const cases[] = {{TimingNtsc, 224, 8}, {TimingPal, 240, 0}};
    for (const auto& c : cases) {
        setTimingMode(c.timing);
        drawRowStripes();
        presentDrawnFrame();
        EXPECT_EQ(host.shownRows, c.rows);
        EXPECT_EQ(host.shownWindowY, c.windowY);
        ASSERT_EQ(host.shownPixels.size(), size_t{768} * c.rows);
        EXPECT_EQ(0, std::memcmp(host.shownPixels.data(), machine.frameBuffer.pixels, host.shownPixels.size()));
        EXPECT_EQ(machine.frame.skipCounter, 0);
    }
}

// The frame buffer's picture rows in the current depth, pixel by pixel from
// the colour numbers drawn.
bool frameBufferShowsThePicture() {
    const int depth = machine.frameBuffer.bytesPerPixel;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint32_t pixel = pixelBytes(pictureColours(y)[x], depth, machine.renderer.rowEmphasis[y]);
            if (std::memcmp(machine.frameBuffer.pixels + (256 * y + x) * depth, &pixel, depth) != 0) return false;
        }
    }
    return true;
}

// Only rows whose colours changed since they were last shown are converted
// again; the untouched ones keep their bytes, which still show the picture.
TEST_F(DisplayTest, ShownFramesConvertTheChangedRowsOnly) {
    drawRowStripes();
    presentDrawnFrame();
    ASSERT_TRUE(frameBufferShowsThePicture());
    machine.frameBuffer.pixels[768 * 5] ^= 0xFF;  // row 5: a mark that shows whether it is converted again
    for (int y : {0, 6, 239}) pictureColours(y)[17] = 0x21;
    pictureColours(100)[255] = 0x05;
    presentDrawnFrame();
    EXPECT_NE(machine.frameBuffer.pixels[768 * 5], pixelBytes(5, 3) & 0xFF) << "row 5 did not change";
    machine.frameBuffer.pixels[768 * 5] ^= 0xFF;
    EXPECT_TRUE(frameBufferShowsThePicture());
}

// The vector conversion gives the plain one's bytes for every colour byte
// under every emphasis in every depth, converting all rows or the changed
// ones; the 8-bit one through a palette whose indexes are not the colours.
TEST_F(DisplayTest, VectorConversionGivesThePlainBytes) {
    if (!useVectorConversion(true)) GTEST_SKIP() << "this processor has no AVX-512 VBMI";
    const auto convertWith = [](bool vector, bool everyRow) {
        useVectorConversion(vector);
        if (everyRow) machine.renderer.rowsConverted = 0;
        convertPicture();
        const uint8_t* pixels = machine.frameBuffer.pixels;
        return std::vector<uint8_t>(pixels, pixels + 256 * 240 * machine.frameBuffer.bytesPerPixel);
    };
    struct { const char* name; bool everyRow; } const rounds[] = {{"every row", true}, {"changed rows", false}};
    for (int depth = 1; depth <= 4; ++depth) {
        useDepth(depth);
        for (int i = 0; i < ColourCount; ++i) machine.display.IndexTranslation[i] = static_cast<uint8_t>(250 - 3 * i);
        for (const auto& round : rounds) {
            // The second round changes the colours of one row in three and the emphasis of one in five.
            const int change = round.everyRow ? 0 : 77;
            for (int y = 0; y < 240; ++y) {
                machine.renderer.rowEmphasis[y] = static_cast<uint8_t>((y + (y % 5 ? 0 : change)) % 8);
                for (int x = 0; x < 256; ++x) pictureColours(y)[x] = static_cast<uint8_t>(x + y + (y % 3 ? 0 : change));
            }
            const std::vector<uint8_t> vector = convertWith(true, round.everyRow);
            EXPECT_EQ(vector, convertWith(false, true)) << round.name << ", depth " << depth;
        }
    }
    useVectorConversion(true);
}

// A row drawn with colour emphasis shows the darkened colours; a row whose
// emphasis alone changed is converted again. Red emphasis keeps red and
// darkens green and blue to about three quarters.
TEST_F(DisplayTest, RowEmphasisDarkensTheOtherColours) {
    drawRowStripes();
    presentDrawnFrame();
    machine.renderer.rowEmphasis[7] = 1;
    pictureColours(7)[0] = 0x30;  // white: 255, 255, 255
    presentDrawnFrame();
    EXPECT_TRUE(frameBufferShowsThePicture());
    EXPECT_EQ(pixelBytes(0x30, 3, 1), 0xFFBEBEu) << "red kept, green and blue darkened";
    EXPECT_EQ(pixelBytes(0x30, 3, 7), 0xBEBEBEu) << "all three: evenly darker";
    const uint8_t* shown = shownRgb(0x30, 2);
    EXPECT_EQ(shown[0], 0xBE);
    EXPECT_EQ(shown[1], 0xFF);
    EXPECT_EQ(shown[2], 0xBE);
}

// A new depth or new palette indexes change every row's bytes, colours or not.
TEST_F(DisplayTest, ADepthOrPaletteChangeConvertsEveryRow) {
    const struct { const char* what; std::function<void()> change; } cases[] = {
        {"24 to 32 bits", [this] { useDepth(4); }},
        {"32 to 8 bits", [this] { useDepth(1); }},
        {"other palette indexes", [] { for (uint8_t& index : machine.display.IndexTranslation) index ^= 0x80; }},
        {"16 bits", [this] { useDepth(2); }},
    };
    drawRowStripes();
    presentDrawnFrame();
    for (const auto& c : cases) {
        c.change();
        presentDrawnFrame();
        EXPECT_TRUE(frameBufferShowsThePicture()) << c.what;
    }
}

// A host that does not look at the pixels costs no conversion; a screenshot
// still comes from the picture drawn.
TEST_F(DisplayTest, AHostThatNeedsNoPixelsLeavesTheFrameBufferAlone) {
    host.wantsPixels = false;
    drawRowStripes();
    std::memset(machine.frameBuffer.pixels, 0, 768 * 240);
    presentDrawnFrame();
    EXPECT_EQ(host.pictureCount, 1u);
    EXPECT_EQ(machine.frameBuffer.pixels[768 * 10], 0) << "not converted";
    machine.display.screenshotRequested = 1;
    presentDrawnFrame();
    EXPECT_TRUE(frameBufferShowsThePicture());
    const std::vector<uint8_t> bytes = screenshotBytes();
    ASSERT_EQ(bytes.size(), 54u + 768 * 224);
    EXPECT_EQ(bytes[54 + 768 * 223 + 2], NesColourTable[0][0]) << "row 0's red";
}

TEST_F(DisplayTest, SkippedFramesShowNothingAndKeepTheScreenshotWaiting) {
    machine.frame.frameSkip = 3;
    machine.frame.skipCounter = 2;
    machine.display.screenshotRequested = 1;
    presentFrame();
    EXPECT_EQ(host.pictureCount, 0u);
    EXPECT_EQ(machine.frame.skipCounter, 2);
    EXPECT_FALSE(std::filesystem::exists(ScreenshotFileName));
    presentDrawnFrame();
    EXPECT_EQ(host.pictureCount, 1u);
    EXPECT_TRUE(std::filesystem::exists(ScreenshotFileName));
    EXPECT_EQ(machine.display.screenshotRequested, 0);
}

// Stopped, a shot is written at once, of the picture on screen even when the
// rows have moved on since (a run stopped in mid-frame). One asked for in a
// run's last frame, with no frame drawn after it, is written at the stop.
TEST_F(DisplayTest, AStoppedScreenshotIsThePictureOnScreenAtOnce) {
    useDepth(3);
    drawRowStripes();
    presentDrawnFrame();
    for (int y = 0; y < 240; ++y) std::memset(pictureColours(y), 0x16, 256);  // drawn since, never shown
    requestScreenshot();
    EXPECT_EQ(machine.display.screenshotRequested, 0);
    const std::vector<uint8_t> bytes = screenshotBytes();
    ASSERT_EQ(bytes.size(), 54u + 768 * 224);
    for (int row : {0, 5, 223}) {
        EXPECT_EQ(bytes[54 + 768 * (223 - row) + 2], NesColourTable[row & 0x3F][0]) << "row " << row << " as shown";
    }
    EXPECT_EQ(host.shownMessages, std::vector<std::string>{"Screenshot saved: snapshot.bmp"});

    std::filesystem::remove(ScreenshotFileName);
    powerOnWithProgram({0x4C, 0x00, 0x80});  // JMP $8000
    machine.frame.frameSkip = 60;
    host.onPump = [] {
        requestScreenshot();
        EXPECT_FALSE(std::filesystem::exists(ScreenshotFileName)) << "running: waits for a drawn frame";
        requestStop();
    };
    machine.run.running = 1;
    runCpu();
    EXPECT_TRUE(std::filesystem::exists(ScreenshotFileName));
    EXPECT_EQ(machine.display.screenshotRequested, 0);
}

TEST_F(DisplayTest, ScreenshotFileLayout) {
    struct { TimingStandard timing; int depth; uint32_t rows, size; } const cases[] = {
        {TimingNtsc, 3, 224, 172086}, {TimingPal, 1, 240, 184374}, {TimingNtsc, 1, 224, 172086}};
    for (const auto& c : cases) {
        setTimingMode(c.timing);
        useDepth(c.depth);
        drawRowStripes();
        machine.display.screenshotRequested = 1;
        presentDrawnFrame();
        const std::vector<uint8_t> bytes = screenshotBytes();
        ASSERT_EQ(bytes.size(), c.size);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        const struct { size_t at; int size; uint32_t value; } fields[] = {
            {2, 4, c.size}, {6, 4, 0},  {10, 4, 54},          {14, 4, 40}, {18, 4, 256}, {22, 4, c.rows},
            {26, 2, 1},     {28, 2, 24}, {30, 4, 0}, {34, 4, 768 * c.rows}, {38, 4, 0},  {42, 4, 0},
            {46, 4, 0},     {50, 4, 0}};
        for (const auto& f : fields) EXPECT_EQ(field(bytes, f.at, f.size), f.value) << "offset " << f.at;
        // The bottom row comes first; each pixel is blue, green, red.
        for (uint32_t stored = 0; stored < c.rows; ++stored) {
            const uint8_t* rgb = NesColourTable[(c.rows - 1 - stored) & 0x3F];
            const uint8_t* pixel = bytes.data() + 54 + 768 * stored + 3 * 100;
            ASSERT_EQ(pixel[0], rgb[2]) << "stored row " << stored;
            ASSERT_EQ(pixel[1], rgb[1]);
            ASSERT_EQ(pixel[2], rgb[0]);
        }
    }
}

TEST_F(DisplayTest, ScreenshotsOnlyInEightAndTwentyFourBitDepths) {
    for (int depth : {2, 4}) {
        useDepth(depth);
        host.messages.clear();
        drawRowStripes();
        machine.display.screenshotRequested = 1;
        presentDrawnFrame();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Screenshots can only be taken in 8-bit or 24-bit color!");
        EXPECT_EQ(host.messages[0].caption, "Varkel Error");
        EXPECT_FALSE(std::filesystem::exists(ScreenshotFileName));
        EXPECT_EQ(machine.display.screenshotRequested, 0);
    }
}

// A full disk (the partial file leads to /dev/full) and a name taken by a
// folder: an error box that says why, and no partial file left behind.
// Files left beside the screenshot by an unfinished write.
std::vector<std::string> partialScreenshots() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(std::string(ScreenshotFileName) + ".")) found.push_back(name);
    }
    return found;
}

// The file-size limit stands in for a full disk: writes past 4 KB fail.
TEST_F(DisplayTest, ScreenshotThatCannotBeWrittenLeavesNoPartialFile) {
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const struct { const char* what; std::function<void()> spoil; std::function<void()> mend; } cases[] = {
        {"full disk",
         [&] {
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit full = unlimited;
             full.rlim_cur = 4096;
             setrlimit(RLIMIT_FSIZE, &full);
         },
         [&] { setrlimit(RLIMIT_FSIZE, &unlimited); }},
        {"name taken", [&] { std::filesystem::create_directory(ScreenshotFileName); }, [] {}},
    };
    for (const auto& c : cases) {
        c.spoil();
        host.messages.clear();
        drawRowStripes();
        machine.display.screenshotRequested = 1;
        presentDrawnFrame();
        c.mend();
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0].caption, "Varkel Error");
        EXPECT_NE(host.messages[0].text.find("could not be saved"), std::string::npos) << host.messages[0].text;
        EXPECT_EQ(partialScreenshots(), std::vector<std::string>()) << c.what;
        EXPECT_FALSE(std::filesystem::is_regular_file(ScreenshotFileName)) << c.what;
        std::filesystem::remove(ScreenshotFileName);
    }
}

}  // namespace
}  // namespace varkel::test

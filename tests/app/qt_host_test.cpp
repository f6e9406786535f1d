// The Qt host: key codes, the picture in each depth, dialogs and boxes.
#include <QKeyEvent>
#include <QTest>
#include <cstring>
#include <vector>

#include "platform/qt/key_codes.h"
#include "platform/qt/qt_host.h"
#include "tests/app/app_fixture.h"

namespace varkel::test {

// Checks key translation through free functions that need no window, and the display through a
// host attached to a real window and picture surface. The picture tests call displayDepth first,
// pass a raw frame to showPicture and read the result back from the surface; releaseDisplay closes
// that path until displayDepth is called again. The last test reads boxes and dialog filters from
// a recording helper.
class QtHostTest : public QObject {
    Q_OBJECT

private slots:
    void keysBecomeTheirVirtualKeyCodes();
    void shortcutCodesBecomeKeyCombinations();
    void bindingsShowTheKeysNameAndCode();
    void picturesOfEachDepthAreShownOneToOne();
    void releasedDisplayShowsNoNewPicture();
    void boxesAndTheOpenDialog();
};

void QtHostTest::keysBecomeTheirVirtualKeyCodes() {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        uint32_t code;
    };
    // Codes name the key, not the character typed: Shift with ! gives 0x31, the code of the 1 key,
    // and Shift with < gives the comma's 0xBC. The keypad modifier also decides: 5 on the keypad
    // is 0x65, where the digit row runs from 0x30 to 0x39.
    const Case cases[] = {
        {Qt::Key_Z, Qt::NoModifier, 90},        {Qt::Key_Q, Qt::NoModifier, 81},
        {Qt::Key_A, Qt::ShiftModifier, 65},     {Qt::Key_0, Qt::NoModifier, 0x30},
        {Qt::Key_9, Qt::NoModifier, 0x39},      {Qt::Key_Exclam, Qt::ShiftModifier, 0x31},
        {Qt::Key_Left, Qt::NoModifier, 0x25},   {Qt::Key_Up, Qt::NoModifier, 0x26},
        {Qt::Key_Right, Qt::NoModifier, 0x27},  {Qt::Key_Down, Qt::NoModifier, 0x28},
        {Qt::Key_F1, Qt::NoModifier, 0x70},     {Qt::Key_F12, Qt::NoModifier, 0x7B},
        {Qt::Key_Space, Qt::NoModifier, 0x20},  {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B}, {Qt::Key_Shift, Qt::ShiftModifier, 0x10},
        {Qt::Key_5, Qt::KeypadModifier, 0x65},  {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_Comma, Qt::NoModifier, 0xBC},  {Qt::Key_Less, Qt::ShiftModifier, 0xBC},
        {Qt::Key_Delete, Qt::NoModifier, 0x2E}, {Qt::Key_BracketLeft, Qt::NoModifier, 0xDB},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        QCOMPARE(platform::virtualKeyCode(event), std::optional<uint32_t>(c.code));
    }
    QVERIFY(!platform::virtualKeyCode(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier)));
}

void QtHostTest::shortcutCodesBecomeKeyCombinations() {
    // The low byte is the key and the higher bits are the modifiers: 8312 is 8192 + 120, Shift
    // with F9, and 16499 is 16384 + 115, Ctrl with F4.
    QCOMPARE(QKeySequence(platform::shortcutFromKeyCode(120)), QKeySequence(QStringLiteral("F9")));
    QCOMPARE(QKeySequence(platform::shortcutFromKeyCode(8312)), QKeySequence(QStringLiteral("Shift+F9")));
    QCOMPARE(QKeySequence(platform::shortcutFromKeyCode(16504)), QKeySequence(QStringLiteral("Ctrl+F9")));
    QCOMPARE(QKeySequence(platform::shortcutFromKeyCode(16499)), QKeySequence(QStringLiteral("Ctrl+F4")));
}

void QtHostTest::bindingsShowTheKeysNameAndCode() {
    // A named key shows its code in decimal in brackets, so 0x26 gives "Up (38)". Codes 0x07 and
    // 0x1234 have no name and show as the bare number.
    const std::pair<uint32_t, const char*> cases[] = {
        {90, "Z (90)"},     {0x30, "0 (48)"},        {0x26, "Up (38)"},   {0x70, "F1 (112)"},
        {0x20, "Space (32)"}, {0x0D, "Return (13)"}, {0x65, "Num+5 (101)"}, {0x6B, "Num++ (107)"},
        {0xBC, ", (188)"},  {0x5C, "Super R (92)"},  {0x07, "7"},             {0x1234, "4660"},
    };
    for (const auto& [code, shown] : cases) QCOMPARE(platform::keyName(code), QString::fromLatin1(shown));
}

namespace {

struct Surface {
    QWidget window;
    // The window owns the surface as its child and deletes it, so the raw pointer needs no delete.
    // The window must stay declared first, since it is the parent passed here.
    platform::PictureSurface* area = new platform::PictureSurface(&window);
    platform::QtHost host;
    Surface() { host.attachWindow(&window, area, {}); }
};

}  // namespace

void QtHostTest::picturesOfEachDepthAreShownOneToOne() {
    // The frame buffer's layouts of one colour, $F83800 (a console orange).
    struct Case {
        int bytesPerPixel;
        std::vector<uint8_t> pixel;
        QRgb shown;
        QImage::Format format;
    };
    // In 5-6-5 the bytes C0 F9 form the little-endian word 0xF9C0: red 31, green 14, blue 0.
    // Widened to eight bits, red becomes 0xFF and green 0x38, which is why that row expects a
    // different red.
    const Case cases[] = {
        {1, {5}, qRgb(0xF8, 0x38, 0x00), QImage::Format_Indexed8},
        {2, {0xC0, 0xF9}, qRgb(0xFF, 0x38, 0x00), QImage::Format_RGB16},
        {3, {0x00, 0x38, 0xF8}, qRgb(0xF8, 0x38, 0x00), QImage::Format_BGR888},
        {4, {0x00, 0x38, 0xF8, 0x00}, qRgb(0xF8, 0x38, 0x00), QImage::Format_RGB32},
    };
    for (const Case& c : cases) {
        Surface surface;
        surface.host.displayDepth();
        uint8_t colours[68][3] = {};
        colours[5][0] = 0xF8;
        colours[5][1] = 0x38;
        uint8_t indexOf[68] = {};
        surface.host.installColours(colours, 68, indexOf);
        QCOMPARE(indexOf[5], uint8_t{5});
        std::vector<uint8_t> frame(size_t{256} * 240 * c.bytesPerPixel, 0);
        std::memcpy(&frame[(size_t{7} * 256 + 10) * c.bytesPerPixel], c.pixel.data(), c.pixel.size());
        for (int rows : {224, 240}) {
            // The offset is 8 for 224 rows and 0 for 240. It moves only where the picture lies: in
            // both cases the frame's row 7 is still row 7 of the image.
            surface.host.showPicture(frame.data(), c.bytesPerPixel, rows, 240 - rows == 16 ? 8 : 0);
            const QImage& shown = surface.area->picture();
            QCOMPARE(shown.format(), c.format);
            QCOMPARE(shown.size(), QSize(256, rows));
            QCOMPARE(surface.area->pictureY(), rows == 224 ? 8 : 0);
            QCOMPARE(shown.pixel(10, 7) & 0xF8FCF8, c.shown & 0xF8FCF8);  // 5-6-5 keeps the top bits
            QCOMPARE(shown.pixel(11, 7), qRgb(0, 0, 0));
        }
    }
}

void QtHostTest::releasedDisplayShowsNoNewPicture() {
    Surface surface;
    surface.host.displayDepth();
    std::vector<uint8_t> frame(size_t{256} * 240 * 4, 0xFF);
    surface.host.showPicture(frame.data(), 4, 224, 8);
    surface.host.releaseDisplay();
    surface.host.releaseDisplay();  // harmless when repeated
    // The size is unchanged, so the vector keeps its storage and the buffer shown earlier now
    // holds zeros. White below therefore also shows that the surface does not read from the
    // caller's frame.
    frame.assign(frame.size(), 0);
    surface.host.showPicture(frame.data(), 4, 224, 8);
    QCOMPARE(surface.area->picture().pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));  // the last picture stays
    surface.host.displayDepth();  // a new set-up
    surface.host.showPicture(frame.data(), 4, 224, 8);
    QCOMPARE(surface.area->picture().pixel(0, 0), qRgb(0, 0, 0));
}

void QtHostTest::boxesAndTheOpenDialog() {
    Surface surface;
    ModalAnswerer answerer;
    surface.host.messageBox("You are not in 8-bit color.", "Warning: Color Depth");
    QCOMPARE(answerer.boxes.size(), size_t{1});
    QCOMPARE(answerer.boxes[0].text, QStringLiteral("You are not in 8-bit color."));
    QCOMPARE(answerer.boxes[0].caption, QStringLiteral("Warning: Color Depth"));
    QCOMPARE(surface.host.chooseCartridgeFile("NES Binary Cartridge Dumps|*.nes"), std::nullopt);
    QCOMPARE(answerer.dialogFilters, QStringList{"NES Binary Cartridge Dumps (*.nes)"});
    // Name and pattern pairs become Qt filters joined with ;; as Qt's file dialogs expect.
    QCOMPARE(platform::qtFileFilter("A|*.a|B|*.b"), QStringLiteral("A (*.a);;B (*.b)"));
    QCOMPARE(surface.host.counterFrequency(), uint64_t{10'000'000});
}

}  // namespace varkel::test

QTEST_MAIN(varkel::test::QtHostTest)
#include "qt_host_test.moc"

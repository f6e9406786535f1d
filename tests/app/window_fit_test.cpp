// The View scales that fit the screen, a window kept on it, and the picture
// in whole device pixels, on a fake 1920 x 1080 screen scaled to 150 %.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <cstring>
#include <vector>

#include "app/window_fit.h"
#include "platform/qt/picture_scaler.h"
#include "platform/qt/picture_surface.h"
#include "tests/app/app_fixture.h"

namespace varkel::test {

class WindowFitTest : public QObject {
    Q_OBJECT

private slots:
    void largestFittingZoomOnScreensOfEverySize_data();
    void largestFittingZoomOnScreensOfEverySize();
    void clientAreaHoldsWholeDevicePixels();
    void aGrowingWindowIsKeptOnScreen_data();
    void aGrowingWindowIsKeptOnScreen();
    void scalingWritesBlocksOfOpaqueColourInEveryFormat_data();
    void scalingWritesBlocksOfOpaqueColourInEveryFormat();
    void viewScalesThatDoNotFitAreGreyedOut();
    void pictureUsesWholeDevicePixelsAt150Percent();
    void maximisedWindowPaintsTheHiddenLinesBlack();
};

namespace {

constexpr QRgb Orange = qRgb(0xF8, 0x38, 0x00);
constexpr QSize MenuAndFrame(0, 30);  // a menu bar, no frame

// A 32-bit frame whose picture row 7 has one orange pixel at column 10.
std::vector<uint8_t> frameWithOnePixel() {
    std::vector<uint8_t> frame(size_t{256} * 240 * 4, 0);
    const uint8_t orange[4] = {0x00, 0x38, 0xF8, 0x00};
    std::copy(std::begin(orange), std::end(orange), frame.begin() + (7 * 256 + 10) * 4);
    return frame;
}

// The edge of the run of `colour` that holds `from`, walking by `step`.
int runLength(const QImage& image, QPoint from, QPoint step) {
    const QRgb colour = image.pixel(from);
    int length = 0;
    for (QPoint at = from; image.valid(at) && image.pixel(at) == colour; at += step) ++length;
    return length;
}

// The device pixel of the frame's one orange pixel, the top left of its block.
QPoint orangePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == Orange) return {x, y};
        }
    }
    return {-1, -1};
}

}  // namespace

void WindowFitTest::largestFittingZoomOnScreensOfEverySize_data() {
    QTest::addColumn<QSize>("available");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("largest");
    QTest::newRow("1080p at 100 %") << QSize(1920, 1050) << 1.0 << 4;
    QTest::newRow("4x is one pixel too tall") << QSize(1920, 986 + 30 - 1) << 1.0 << 3;
    QTest::newRow("4x just fits") << QSize(1028, 986 + 30) << 1.0 << 4;
    QTest::newRow("768 lines") << QSize(1366, 738) << 1.0 << 2;
    QTest::newRow("smaller than 1x") << QSize(200, 150) << 1.0 << 1;
    // 1280 x 720 logical pixels: 3x would be 5 device pixels a console pixel.
    QTest::newRow("1080p at 150 %") << QSize(1280, 690) << 1.5 << 2;
    QTest::newRow("4K at 200 %") << QSize(1920, 1050) << 2.0 << 4;
    QTest::newRow("1440p at 150 %") << QSize(1706, 930) << 1.5 << 3;
}

void WindowFitTest::largestFittingZoomOnScreensOfEverySize() {
    QFETCH(QSize, available);
    QFETCH(qreal, ratio);
    QFETCH(int, largest);
    QCOMPARE(app::largestFittingZoom(available, MenuAndFrame, ratio, 4), largest);
}

// At 150 % the zooms are 2, 3, 5 and 6 device pixels a console pixel; the
// client area is the fewest logical pixels that hold the box.
void WindowFitTest::clientAreaHoldsWholeDevicePixels() {
    const QList<int> scales{platform::PictureSurface::deviceScale(1, 1.5), platform::PictureSurface::deviceScale(2, 1.5),
                            platform::PictureSurface::deviceScale(3, 1.5), platform::PictureSurface::deviceScale(4, 1.5)};
    QCOMPARE(scales, (QList<int>{2, 3, 5, 6}));
    QCOMPARE(app::clientSizeAt(1, 1.5), QSize(342 + 4, 320 + 26));
    QCOMPARE(app::clientSizeAt(2, 1.5), QSize(512 + 4, 480 + 26));
    QCOMPARE(app::clientSizeAt(3, 1.0), QSize(768 + 4, 720 + 26));
}

void WindowFitTest::aGrowingWindowIsKeptOnScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("kept");
    const QRect available(0, 30, 1920, 1050);
    QTest::newRow("inside stays") << QRect(100, 40, 1028, 1016) << QPoint(100, 40);
    QTest::newRow("past the right edge") << QRect(1500, 40, 520, 536) << QPoint(1400, 40);
    QTest::newRow("past the bottom") << QRect(10, 900, 520, 536) << QPoint(10, 544);
    QTest::newRow("past both") << QRect(1800, 1000, 520, 536) << QPoint(1400, 544);
    QTest::newRow("above the free area") << QRect(10, 0, 260, 300) << QPoint(10, 30);
    QTest::newRow("larger than the screen") << QRect(50, 50, 2000, 1200) << available.topLeft();
}

void WindowFitTest::aGrowingWindowIsKeptOnScreen() {
    QFETCH(QRect, frame);
    QFETCH(QPoint, kept);
    QCOMPARE(app::keptOnScreen(frame, QRect(0, 30, 1920, 1050)), kept);
}

void WindowFitTest::scalingWritesBlocksOfOpaqueColourInEveryFormat_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("pixel");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("indexed") << int(QImage::Format_Indexed8) << QByteArray("\x05", 1) << qRgb(0x10, 0x20, 0x30);
    QTest::newRow("5-6-5") << int(QImage::Format_RGB16) << QByteArray("\x1F\xF8", 2) << qRgb(0xFF, 0x00, 0xFF);
    QTest::newRow("B G R") << int(QImage::Format_BGR888) << QByteArray("\x00\x38\xF8", 3) << Orange;
    QTest::newRow("B G R 0") << int(QImage::Format_RGB32) << QByteArray("\x00\x38\xF8\x00", 4) << Orange;
}

void WindowFitTest::scalingWritesBlocksOfOpaqueColourInEveryFormat() {
    QFETCH(int, format);
    QFETCH(QByteArray, pixel);
    QFETCH(QRgb, colour);
    QImage source(256, 3, QImage::Format(format));
    source.fill(0);
    if (source.format() == QImage::Format_Indexed8) {
        QList<QRgb> table(256, qRgb(0, 0, 0));
        table[5] = colour & 0xFFFFFFu;  // the table's colours need not be opaque
        source.setColorTable(table);
    }
    std::memcpy(source.scanLine(1) + 7 * pixel.size(), pixel.constData(), pixel.size());
    QImage target;
    platform::scalePicture(source, 3, target);
    QCOMPARE(target.size(), QSize(768, 9));
    QCOMPARE(target.format(), QImage::Format_RGB32);
    QCOMPARE(target.pixel(21, 3), colour);
    QCOMPARE(runLength(target, {21, 3}, {1, 0}), 3);
    QCOMPARE(runLength(target, {21, 3}, {0, 1}), 3);
    QVERIFY(target.pixel(20, 3) != colour && target.pixel(21, 2) != colour);
    QCOMPARE(qAlpha(target.pixel(0, 0)), 255);
}

// 1280 x 720 logical: 3x and 4x would not fit, 2x does.
void WindowFitTest::viewScalesThatDoNotFitAreGreyedOut() {
    AppUnderTest app;
    QCOMPARE(app.window().devicePixelRatio(), 1.5);
    QCOMPARE(app.window().screen()->availableGeometry().size(), QSize(1280, 720));
    const QList<bool> enabled{app.command("Zoom1x")->isEnabled(), app.command("Zoom2x")->isEnabled(),
                              app.command("Zoom3x")->isEnabled(), app.command("Zoom4x")->isEnabled()};
    QCOMPARE(enabled, (QList<bool>{true, true, false, false}));
    QTest::keyClick(&app.window(), Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(app.window().zoom(), 1);

    // A window near the corner that grows to 2x moves back onto the screen.
    app.window().move(1000, 500);
    app.command("Zoom2x")->trigger();
    QTRY_COMPARE(app.window().clientArea()->size(), app::clientSizeAt(2, 1.5));
    QTRY_VERIFY(app.window().screen()->availableGeometry().contains(app.window().frameGeometry()));
}

void WindowFitTest::pictureUsesWholeDevicePixelsAt150Percent() {
    AppUnderTest app;
    platform::PictureSurface* surface = app.window().clientArea();
    const std::vector<uint8_t> frame = frameWithOnePixel();
    for (int zoom : {1, 2}) {
        app.command(qPrintable(QStringLiteral("Zoom%1x").arg(zoom)))->trigger();
        QTRY_COMPARE(surface->size(), app::clientSizeAt(zoom, 1.5));
        const int scale = platform::PictureSurface::deviceScale(zoom, 1.5);
        QCOMPARE(surface->scale(), scale);
        app.host.showPicture(frame.data(), 4, 224, 8);
        const QImage shown = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), surface->size() * 1.5);
        const QPoint pixel(10 * scale, (8 + 7) * scale);  // picture row 7 is window row 15
        QCOMPARE(shown.pixel(pixel), Orange);
        QCOMPARE(runLength(shown, pixel, {1, 0}), scale);
        QCOMPARE(runLength(shown, pixel, {0, 1}), scale);
        QVERIFY(shown.pixel(pixel - QPoint(1, 0)) != Orange && shown.pixel(pixel - QPoint(0, 1)) != Orange);
        // The Zapper still aims in console pixels.
        QCOMPARE(surface->windowPoint(QPoint(40, 100)), QPoint(40 * 3 / 2 / scale, 100 * 3 / 2 / scale));
    }
}

// Around a maximised window's picture box lies black: its NTSC lines 0-7
// and 232-239 are black too, where a window of the box's own size keeps them
// in the form's colour.
void WindowFitTest::maximisedWindowPaintsTheHiddenLinesBlack() {
    AppUnderTest app;
    platform::PictureSurface* surface = app.window().clientArea();
    const std::vector<uint8_t> frame = frameWithOnePixel();
    const QRgb form = surface->palette().window().color().rgb();
    // The first device row of box lines 0, 7 (its last row), 232 and 239 (its last row).
    const auto hiddenLines = [&](QRgb colour) {
        app.host.showPicture(frame.data(), 4, 224, 8);
        const QImage shown = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint orange = orangePixel(shown);  // window row 15
        const int s = surface->scale();
        for (int row : {-15 * s, -7 * s - 1, 217 * s, 225 * s - 1}) {
            if (shown.pixel(orange + QPoint(0, row)) != colour) return false;
        }
        return true;
    };
    QVERIFY(hiddenLines(form));
    app.window().showMaximized();
    QTRY_VERIFY(surface->scale() > 2);
    QVERIFY(hiddenLines(qRgb(0, 0, 0)));
}

}  // namespace varkel::test

// Before the application starts: the fake screen, 1920 x 1080 device pixels at 150 %.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VARKEL_TEST_SCREENS_DIR "/full-hd-150.json");
    QApplication application(argc, argv);
    varkel::test::WindowFitTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "window_fit_test.moc"

/*
 * Gives the emulator its desktop services through Qt: time and frame pacing, events, dialogs, the
 * window title, palette, picture and sound. One clock, started in the constructor, serves both the
 * counter and the pacing. Colours set by installColours are kept here and go to the surface with
 * each picture; releaseDisplay stops the pictures until displayDepth is called again. Window,
 * surface and hooks arrive after construction, so the methods that call into them check first that
 * they are there.
 */
#include "platform/qt/qt_host.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include "core/record/ppu_state.h"

namespace varkel::platform {

namespace {

constexpr uint64_t CounterFrequency = 10'000'000;
// 100 ns to a count; counterNow drops the remainder, so 1,550 ns reads as 15.
constexpr qint64 NanosecondsPerCount = 1'000'000'000 / CounterFrequency;
constexpr int PaletteSize = 256;
constexpr int NoticeMilliseconds = 2000;
constexpr std::string_view NoticePrefix = "Varkel - ";  // the title's, needless over the picture

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The frame buffer's pixel layouts: palette index, 5-6-5 word, B G R, B G R 0.
QImage::Format formatOf(int bytesPerPixel) {
    switch (bytesPerPixel) {
        case 1: return QImage::Format_Indexed8;
        case 2: return QImage::Format_RGB16;
        case 3: return QImage::Format_BGR888;
        case 4: return QImage::Format_RGB32;
        default: return QImage::Format_Invalid;
    }
}

}  // namespace

QString qtFileFilter(std::string_view filter) {
    const QStringList parts = fromView(filter).split(u'|');
    QStringList lines;
    // The filter alternates names and patterns: "A|*.a|B|*.b" becomes "A (*.a);;B (*.b)". The i +
    // 1 bound leaves out a last name that has no pattern.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) lines << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return lines.join(u";;");
}

QtHost::QtHost() { clock.start(); }

void QtHost::attachWindow(QWidget* mainWindow, PictureSurface* clientArea, std::function<void(int)> moveControl) {
    window = mainWindow;
    surface = clientArea;
    moveFrameSkipControl = std::move(moveControl);
}

void QtHost::setSpeedLimited(bool newLimited) {
    limited = newLimited;
    pacer.restart();
    audio.clear();
}

void QtHost::setFastForward(bool held) {
    // Without this test, repeated calls with the same state would restart the pacer and drop the
    // queued sound each time.
    if (held == fastForward) return;
    fastForward = held;
    pacer.restart();
    audio.clear();
}

void QtHost::setPumpHook(std::function<void()> hook) { pumpHook = std::move(hook); }

void QtHost::setRestoredHook(std::function<void()> hook) { restoredHook = std::move(hook); }

void QtHost::timingOrCodesRestored() {
    if (restoredHook) restoredHook();
}

void QtHost::pumpMessages() {
    QCoreApplication::processEvents();
    if (pumpHook) pumpHook();
}

uint64_t QtHost::counterNow() { return static_cast<uint64_t>(clock.nsecsElapsed() / NanosecondsPerCount); }

uint64_t QtHost::counterFrequency() { return CounterFrequency; }

void QtHost::messageBox(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::NoIcon, fromView(caption), fromView(text), QMessageBox::Ok, window);
    box.exec();
}

std::optional<std::string> QtHost::chooseCartridgeFile(std::string_view filter) {
    QFileDialog dialog(window, QString(), lastFolder, qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog behaves alike on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog leaves lastFolder alone; an accepted one moves it, so the next dialog
    // opens where the file was found.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    lastFolder = dialog.directory().absolutePath();
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

void QtHost::setCaption(std::string_view caption) {
    // While a notice holds the title, a new caption is only stored; the notice's timer puts it in
    // place.
    if (noticeShowing) {
        captionUnderNotice = fromView(caption);
    } else if (window) {
        window->setWindowTitle(fromView(caption));
    }
}

void QtHost::showMessage(std::string_view text) {
    if (surface) surface->showMessage(fromView(text));
}

void QtHost::showNotice(std::string_view caption) {
    if (!window) return;
    showMessage(caption.starts_with(NoticePrefix) ? caption.substr(NoticePrefix.size()) : caption);
    // Saved for the first of overlapping notices only; a second one would otherwise save the first
    // notice's text as the title to return to.
    if (!noticeShowing) captionUnderNotice = window->windowTitle();
    noticeShowing = true;
    window->setWindowTitle(fromView(caption));
    // The number tells a timer whether its notice is still the latest. With notices at 0 and 1500
    // ms, the first timer fires at 2000, finds the count at 2 and does nothing; the second
    // restores the title at 3500.
    const int notice = ++noticesShown;
    QTimer::singleShot(NoticeMilliseconds, window, [this, notice] {
        if (notice != noticesShown) return;  // a later notice has its own two seconds
        noticeShowing = false;
        if (window) window->setWindowTitle(captionUnderNotice);
    });
}

void QtHost::setFrameSkipControl(int position) {
    if (moveFrameSkipControl) moveFrameSkipControl(position);
}

uint64_t QtHost::paceFrame(int framesPerSecond) {
    if (!paced()) return 0;
    // After the sound ran dry, frames run at once until the queue has its
    // margin back, so the margin is sound and not silence.
    if (audio.refilling()) {
        pacer.restart();
        return 0;
    }
    const uint64_t before = counterNow();
    const auto delay = pacer.delayBeforeFrame(FramePacer::Duration(clock.nsecsElapsed()), framesPerSecond);
    waitWhileHandlingEvents(delay.count());
    // The time really spent, in counter units, including the handling of events: a 5 ms wait
    // returns about 50,000.
    return counterNow() - before;
}

void QtHost::waitWhileHandlingEvents(qint64 nanoseconds) {
    // The deadline is fixed once, so events that end a wait early do not lengthen the whole.
    const qint64 deadline = clock.nsecsElapsed() + nanoseconds;
    QTimer wake;  // wakes the wait at the deadline when no other event does
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (qint64 left = nanoseconds; left > 0; left = deadline - clock.nsecsElapsed()) {
        // Rounded up to whole milliseconds: 2,300,000 ns gives 3. Rounded down, the last fraction
        // would give a timer of 0 and the loop would spin.
        wake.start(static_cast<int>((left + 999'999) / 1'000'000));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

int QtHost::displayDepth() {
    // More than a query: this lets showPicture draw again after releaseDisplay.
    displayReleased = false;
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

void QtHost::installColours(const uint8_t (*colours)[3], int count, uint8_t* indexOfColour) {
    // All 256 entries start black, so a pixel byte beyond `count` still has a colour. Colours past
    // 256 are ignored, and their places in indexOfColour stay unwritten.
    colourTable = QList<QRgb>(PaletteSize, qRgb(0, 0, 0));
    for (int i = 0; i < count && i < PaletteSize; ++i) {
        colourTable[i] = qRgb(colours[i][0], colours[i][1], colours[i][2]);
        indexOfColour[i] = static_cast<uint8_t>(i);
    }
}

void QtHost::displayPalette(uint8_t (*entries)[3]) {
    for (int i = 0; i < PaletteSize; ++i) {
        // After releaseDisplay the table is empty and all 256 entries come out black.
        const QRgb colour = i < colourTable.size() ? colourTable[i] : qRgb(0, 0, 0);
        entries[i][0] = static_cast<uint8_t>(qRed(colour));
        entries[i][1] = static_cast<uint8_t>(qGreen(colour));
        entries[i][2] = static_cast<uint8_t>(qBlue(colour));
    }
}

void QtHost::showPicture(const uint8_t* pixels, int bytesPerPixel, int rows, int windowY) {
    const QImage::Format format = formatOf(bytesPerPixel);
    if (displayReleased || !surface || format == QImage::Format_Invalid || rows <= 0) return;
    // The row length passed on has no padding, so the rows in `pixels` must lie directly one after
    // another.
    surface->showRows(pixels, rows, PictureWidth * bytesPerPixel, format, colourTable, windowY);
}

// Fast-forward is silent: pieces of every frame's sound would play out of
// order with the picture, and the core is spared the synthesis.
Host::SoundOutput QtHost::soundOutput() {
    // The underrun count is reported even when no sound is wanted; the other fields keep their
    // defaults.
    if (!audio.isOpen() || !paced()) return {.underruns = audio.underruns()};
    return {audio.rate(), true, audio.queuedSamples(), audio.wantedQueued(), audio.underruns()};
}

void QtHost::queueSound(const int16_t* samples, int count) { audio.queue(samples, count); }

void QtHost::dropQueuedSound() { audio.clear(); }

void QtHost::releaseDisplay() {
    displayReleased = true;
    colourTable.clear();
}

}  // namespace varkel::platform

#include "app/options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>

#include "app/form_style.h"
#include "app/up_down_control.h"
#include "core/input/game_genie.h"
#include "platform/qt/key_codes.h"
#include "platform/sdl/audio_output.h"

namespace varkel::app {

namespace {

constexpr int CoinBinding = 8;
constexpr int FirstBindingOfPort[2] = {0, 9};
constexpr int RefreshIntervalMs = 100;

const QString JoypadDescrip = QStringLiteral("Select   Start                    A           B");
const QString PaddleDescrip = QString(36, u' ') + QStringLiteral("Button");

// The eight key edits of a "Controls" group in binding order, with their places.
struct KeyEditPlace {
    const char* suffix;
    QRect place;
};
constexpr KeyEditPlace KeyEditPlaces[8] = {
    {"A", {256, 56, 25, 21}},  {"B", {296, 56, 25, 21}},    {"Select", {144, 56, 25, 21}},
    {"Start", {184, 56, 25, 21}}, {"Up", {44, 32, 25, 21}},  {"Down", {44, 80, 25, 21}},
    {"Left", {16, 56, 25, 21}}, {"Right", {72, 56, 25, 21}},
};
constexpr int UpEdit = 4, DownEdit = 5, LeftEdit = 6, RightEdit = 7;

// The direction labels beside the cross, each with the edit it names.
struct DirectionLabel {
    const char* suffix;
    const char* caption;
    QRect place;
    int edit;
};
constexpr DirectionLabel DirectionLabels[4] = {
    {"UpText", "Up", {72, 36, 30, 13}, UpEdit},
    {"LeftText", "Left", {4, 80, 30, 13}, LeftEdit},
    {"RightText", "Right", {100, 60, 34, 13}, RightEdit},
    {"DownText", "Down", {72, 84, 34, 13}, DownEdit},
};

constexpr std::array<bool, 8> AllEdits{true, true, true, true, true, true, true, true};
constexpr std::array<bool, 8> NoEdits{};
constexpr std::array<bool, 8> PaddleEdits{true, false, false, false, false, false, true, true};

const QStringList GenieHelpLines = {
    QStringLiteral("Type in Game Genie codes in the box at left.  All "),
    QStringLiteral("invalid codes (in an invalid format or length) will be erased "),
    QStringLiteral("on closing this window.  You can type them in lowercase "),
    QStringLiteral("or uppercase or any combination thereof."),
    QString(),
    QStringLiteral("Example Codes:"),
    QStringLiteral("GXSXGKSV"),
    QStringLiteral("gxsxgksv"),
    QStringLiteral("GxSxGkSv"),
};

QByteArray portName(int port, const char* suffix) { return "P" + QByteArray::number(port + 1) + suffix; }

}  // namespace

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent) {
    setObjectName("OptionsForm");
    setWindowTitle(QStringLiteral("Configuration"));
    setFont(formFont());
    setFixedSize(481, 324);

    pageControl = placed<QTabWidget>(this, "PageControl1", {8, 8, 457, 249});
    pageControl->addTab(buildControllerPage(0), QStringLiteral("Controller 1"));
    pageControl->addTab(buildControllerPage(1), QStringLiteral("Controller 2"));
    for (auto [name, caption] : {std::pair{"TabSheet4", "Controller 3"}, std::pair{"TabSheet5", "Controller 4"}}) {
        auto* unused = new QWidget;
        unused->setObjectName(name);
        const int index = pageControl->addTab(unused, QString::fromLatin1(caption));
        pageControl->setTabVisible(index, false);
    }
    pageControl->widget(2)->setEnabled(false);  // "Controller 3" is disabled as well
    pageControl->setTabEnabled(2, false);
    pageControl->addTab(buildGameGeniePage(), QStringLiteral("Game Genie"));
    pageControl->addTab(buildFrameskipPage(), QStringLiteral("Frameskip"));
    pageControl->addTab(buildSoundPage(), QStringLiteral("Sound"));
    pageControl->setCurrentIndex(pageControl->count() - 1);

    auto* ok = placed<QPushButton>(this, "Button1", {200, 264, 65, 25}, QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &TOptionsForm::Button1Click);

    refreshTimer.setObjectName("Timer1");
    refreshTimer.setInterval(RefreshIntervalMs);
    connect(&refreshTimer, &QTimer::timeout, this, &TOptionsForm::Timer1Timer);
    refreshTimer.start();
}

QWidget* TOptionsForm::buildControllerPage(int port) {
    auto* page = new QWidget;
    page->setObjectName(port == 0 ? "TabSheet1" : "TabSheet2");
    auto* type = placed<QGroupBox>(page, port == 0 ? "GroupBox3" : "GroupBox4", {8, 8, 97, 105}, QStringLiteral("Type"));
    auto* joypad = placed<QRadioButton>(type, portName(port, "TpJoy"), {8, 20, 80, 17}, QStringLiteral("Joypad"));
    joypad->setChecked(true);
    if (port == 0) {
        p1Joypad = joypad;
        connect(joypad, &QRadioButton::clicked, this, &TOptionsForm::P1TpJoyClick);
    } else {
        p2Joypad = joypad;
        p2Zapper = placed<QRadioButton>(type, "P2TpZapper", {8, 44, 80, 17}, QStringLiteral("Zapper"));
        p2Paddle = placed<QRadioButton>(type, "P2TpPaddle", {8, 68, 80, 17}, QStringLiteral("Paddle"));
        connect(joypad, &QRadioButton::clicked, this, &TOptionsForm::P2TpJoyClick);
        connect(p2Zapper, &QRadioButton::clicked, this, &TOptionsForm::P2TpZapperClick);
        connect(p2Paddle, &QRadioButton::clicked, this, &TOptionsForm::P2TpPaddleClick);
    }
    controls[port] = buildControlsGroup(page, port);
    if (port == 0) {
        registerKeyEdit(placed<QLineEdit>(page, "CoinInsertBut", {120, 160, 25, 21}), CoinBinding);
        placed<QLabel>(page, "Label3", {152, 164, 80, 13}, QStringLiteral("Coin Insert"));
    }
    return page;
}

TOptionsForm::ControlsGroup TOptionsForm::buildControlsGroup(QWidget* page, int port) {
    auto* box = placed<QGroupBox>(page, port == 0 ? "GroupBox1" : "GroupBox2", {112, 8, 333, 113},
                                  QStringLiteral("Controls"));
    ControlsGroup group;
    group.descrip = placed<QLabel>(box, portName(port, "Descrip"), {144, 40, 189, 13}, JoypadDescrip);
    for (int i = 0; i < 8; ++i) {
        group.edits[i] = placed<QLineEdit>(box, portName(port, KeyEditPlaces[i].suffix), KeyEditPlaces[i].place);
        registerKeyEdit(group.edits[i], FirstBindingOfPort[port] + i);
    }
    for (int i = 0; i < 4; ++i) {
        const DirectionLabel& label = DirectionLabels[i];
        group.directionLabels[i] =
            placed<QLabel>(box, portName(port, label.suffix), label.place, QString::fromLatin1(label.caption));
    }
    return group;
}

QWidget* TOptionsForm::buildGameGeniePage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet3");
    placed<QLabel>(page, "Label2", {8, 8, 121, 13}, QStringLiteral("Enter Codes Here:"));
    gameGenieMemo = placed<QPlainTextEdit>(page, "GameGenieMemo", {8, 24, 121, 185});
    auto* help = placed<QPlainTextEdit>(page, "Memo1", {136, 24, 305, 185});
    help->setReadOnly(true);
    help->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    help->setPlainText(GenieHelpLines.join(u'\n'));
    return page;
}

QWidget* TOptionsForm::buildFrameskipPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet6");
    auto* mode = placed<QGroupBox>(page, "GroupBox5", {8, 8, 185, 73}, QStringLiteral("Frameskip Mode"));
    placed<QRadioButton>(mode, "ManualFS", {8, 20, 120, 17}, QStringLiteral("Manual"));
    automaticMode = placed<QRadioButton>(mode, "AutoFS", {8, 44, 120, 17}, QStringLiteral("Automatic"));
    automaticMode->setChecked(true);
    auto* settings =
        placed<QGroupBox>(page, "GroupBox6", {200, 8, 241, 73}, QStringLiteral("Automatic Frameskip Settings"));
    placed<QLabel>(settings, "Label1", {8, 32, 84, 13}, QStringLiteral("Max Frameskip:"));
    auto* maximumText = placed<QLineEdit>(settings, "AutoFSMaxText", {96, 28, 33, 21});
    maximumText->setReadOnly(true);
    automaticMaximumControl = placed<UpDownControl>(settings, "AutoFSMax", {129, 28, 15, 21}, maximumText, 3, 60, 5);
    return page;
}

QWidget* TOptionsForm::buildSoundPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet7");
    soundEnabled = placed<QCheckBox>(page, "SndEnabledCheck", {8, 8, 120, 17}, QStringLiteral("Sound Enabled"));
    soundEnabled->setChecked(true);
    connect(soundEnabled, &QCheckBox::clicked, this, &TOptionsForm::SndEnabledChnge);
    placed<QLabel>(page, "Label4", {8, 40, 80, 13}, QStringLiteral("Playback Rate:"));
    playbackRate = placed<QComboBox>(page, "PlaybackRateCombo", {96, 36, 81, 21});
    playbackRate->addItems({QStringLiteral("5512"), QStringLiteral("11025"), QStringLiteral("22050"), QStringLiteral("44100")});
    playbackRate->setCurrentText(QStringLiteral("22050"));
    connect(playbackRate, &QComboBox::activated, this, &TOptionsForm::PBRateChange);
    // Whether sound plays, or why it cannot: there is no box at start-up.
    soundStatus = placed<QLabel>(page, "SoundStatus", {8, 72, 437, 40});
    soundStatus->setWordWrap(true);
    showSoundStatus();
    return page;
}

void TOptionsForm::registerKeyEdit(QLineEdit* edit, int bindingIndex) {
    keyEdits[bindingIndex] = edit;
    edit->setProperty("bindingIndex", bindingIndex);
    edit->installEventFilter(this);
}

bool TOptionsForm::automaticFrameSkipSelected() const { return automaticMode->isChecked(); }
int TOptionsForm::automaticMaximum() const { return automaticMaximumControl->position(); }
bool TOptionsForm::soundEnabledTicked() const { return soundEnabled->isChecked(); }

void TOptionsForm::FormShow() {
    Timer1Timer();
    refreshTimer.start();
}

void TOptionsForm::FormHide() {
    refreshTimer.stop();
    takeDeviceTypes();
    machine.settings.automaticFrameSkip = automaticMode->isChecked() ? 1 : 0;
    machine.settings.maxFrameSkip = automaticMaximumControl->position();
    std::vector<std::string> lines;
    for (const QString& line : gameGenieMemo->toPlainText().split(u'\n')) lines.push_back(line.toStdString());
    QStringList shown;
    for (const std::string& line : decodeGenieCodes(lines)) shown << QString::fromStdString(line);
    gameGenieMemo->setPlainText(shown.join(u'\n'));
}

void TOptionsForm::takeDeviceTypes() {
    ControllerPort* ports = machine.input.ports;
    if (p1Joypad->isChecked()) ports[0].deviceType = DeviceJoypad;
    if (p2Joypad->isChecked()) ports[1].deviceType = DeviceJoypad;
    if (p2Zapper->isChecked()) ports[1].deviceType = DeviceZapper;
    if (p2Paddle->isChecked()) ports[1].deviceType = DevicePaddle;
}

void TOptionsForm::Timer1Timer() {
    for (int i = 0; i < KeyBindingCount; ++i) keyEdits[i]->setText(QString::number(machine.settings.KeyBindings[i]));
}

void TOptionsForm::KeyChange(int bindingIndex, const QKeyEvent& event) {
    if (auto code = platform::virtualKeyCode(event)) machine.settings.KeyBindings[bindingIndex] = *code & 0xFFFF;
}

void TOptionsForm::Button1Click() { hide(); }

void TOptionsForm::P1TpJoyClick() { showControls(controls[0], JoypadDescrip, AllEdits); }
void TOptionsForm::P2TpJoyClick() { showControls(controls[1], JoypadDescrip, AllEdits); }
void TOptionsForm::P2TpZapperClick() { showControls(controls[1], QString(), NoEdits); }
void TOptionsForm::P2TpPaddleClick() { showControls(controls[1], PaddleDescrip, PaddleEdits); }

void TOptionsForm::showControls(const ControlsGroup& group, const QString& descrip, const std::array<bool, 8>& editShown) {
    for (int i = 0; i < 8; ++i) group.edits[i]->setVisible(editShown[i]);
    for (int i = 0; i < 4; ++i) group.directionLabels[i]->setVisible(editShown[DirectionLabels[i].edit]);
    group.descrip->setText(descrip);
}

// Off takes effect at once: what is still queued is dropped too.
void TOptionsForm::SndEnabledChnge() {
    machine.settings.soundEnabled = soundEnabled->isChecked() ? 1 : 0;
    if (audio && !machine.settings.soundEnabled) audio->clear();
}

// A new rate reopens the device; the sound unit follows it from the next frame.
void TOptionsForm::PBRateChange() {
    machine.settings.playbackRate = playbackRate->currentText().toInt();
    if (audio) audio->open(machine.settings.playbackRate);
    showSoundStatus();
}

void TOptionsForm::setAudioOutput(platform::AudioOutput* output) {
    audio = output;
    showSoundStatus();
}

void TOptionsForm::showSoundStatus() {
    if (!soundStatus) return;
    if (audio && audio->isOpen()) {
        soundStatus->setText(QStringLiteral("Sound plays at %1 samples a second.").arg(audio->rate()));
    } else {
        const QString why = audio ? QString::fromStdString(audio->problem()) : QStringLiteral("there is no sound output");
        soundStatus->setText(QStringLiteral("No sound: %1.").arg(why));
    }
}

void TOptionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TOptionsForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) FormHide();
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const QVariant index = watched->property("bindingIndex");
        if (index.isValid()) KeyChange(index.toInt(), static_cast<const QKeyEvent&>(*event));
    }
    return QDialog::eventFilter(watched, event);  // the key still reaches the edit
}

}  // namespace varkel::app

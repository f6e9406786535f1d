/*
 * Builds the configuration dialog and carries changes between its widgets and the emulator. While
 * the pages are built, key and pad boxes are registered with an index stored as a dynamic
 * property, and one shared event filter uses that index to find the binding a key press belongs
 * to. A timer keeps rewriting the boxes from the live bindings and, while the form is visible,
 * looks for newly pressed pad buttons. Bindings and sound changes take effect at once; device
 * types, frameskip and Game Genie codes are taken when the form hides. Play keys, pads and audio
 * output are handed in from outside and may be null.
 */
#include "app/options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <algorithm>
#include <bit>

#include "app/form_style.h"
#include "app/messages.h"
#include "app/up_down_control.h"
#include "core/input/game_genie.h"
#include "core/machine/user_settings.h"
#include "core/record/machine_state.h"
#include "platform/host.h"
#include "platform/qt/key_codes.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/gamepads.h"

namespace varkel::app {

namespace {

// Start of each port's run of joypad bindings; the binding of button i is this value plus i, so
// the eight must stay next to each other and in button order.
constexpr int FirstBindingOfPort[2] = {BindPort1A, BindPort2A};
// The pace at which the boxes are rewritten and, while the form is visible, the pads are polled.
constexpr int RefreshIntervalMs = 100;

const QString JoypadACaption = QStringLiteral("A");
const QString PaddleACaption = QStringLiteral("Button");
const QString NoGamepad = QStringLiteral("No gamepad");
const QString ZapperHint = QStringLiteral("Aim with the mouse over the picture; the left button fires.");

// The eight key edits of a "Controls" group in binding order, with their captions.
struct KeyEditEntry {
    // Follows "P1" or "P2" in the edit's object name; captionSuffix does the same for the label,
    // as in "P1SelectText".
    const char* suffix;
    const char* caption;
    const char* captionSuffix;
};
// The position in this table is both the offset of the binding and the index into a group's edits
// and captions, so entries cannot be reordered on their own.
constexpr KeyEditEntry KeyEditEntries[JoypadButtons] = {
    {"A", "A", "AText"},         {"B", "B", "BText"},    {"Select", "Select", "SelectText"},
    {"Start", "Start", "StartText"}, {"Up", "Up", "UpText"}, {"Down", "Down", "DownText"},
    {"Left", "Left", "LeftText"}, {"Right", "Right", "RightText"},
};
// The buttons' row, left to right.
constexpr int ButtonRow[4] = {ButtonSelect, ButtonStart, ButtonA, ButtonB};

// The directions' cross: each edit's cell and its caption's cell beside it.
struct CrossCell {
    // Index into a ControlsGroup's edits and captions, not a binding number.
    int edit;
    int row, column;
    int captionRow, captionColumn;
    Qt::Alignment captionAlignment;
};
// Up and Down put their captions in column 2, above and below Right's edit, while Left's goes
// under its own edit. No two entries may share a cell; as it stands the eight are distinct.
constexpr CrossCell CrossCells[4] = {
    {ButtonUp, 0, 1, 0, 2, Qt::AlignLeft | Qt::AlignVCenter},
    {ButtonLeft, 1, 0, 2, 0, Qt::AlignLeft | Qt::AlignTop},
    {ButtonRight, 1, 2, 1, 3, Qt::AlignLeft | Qt::AlignVCenter},
    {ButtonDown, 2, 1, 2, 2, Qt::AlignLeft | Qt::AlignVCenter},
};

constexpr std::array<bool, JoypadButtons> AllEdits{true, true, true, true, true, true, true, true};
constexpr std::array<bool, JoypadButtons> NoEdits{};
// Indices 0, 6 and 7 are A, Left and Right in the order of KeyEditEntries.
constexpr std::array<bool, JoypadButtons> PaddleEdits{true, false, false, false, false, false, true, true};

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

// The pad boxes of a page: the joypad's buttons in binding order.
constexpr const char* PadButtonCaptions[JoypadButtons] = {"A", "B", "Select", "Start", "Up", "Down", "Left", "Right"};
constexpr int PadGroupColumns = 4;
// Where the key box binds Tab (its default) rather than moving on.
const QString FastForwardKeyName = QStringLiteral("FastForwardKey");

// An unbound play key shows as a dash, which tells it apart from the blank box shown when no play
// keys are connected.
QString playKeyName(uint32_t keyCode) { return keyCode == PlayKeys::NoKey ? QStringLiteral("-") : platform::keyName(keyCode); }

// Ports count from 0 and object names from 1: port 1 with "TurboA" gives "P2TurboA".
QByteArray portName(int port, const char* suffix) { return "P" + QByteArray::number(port + 1) + suffix; }

// The widest name a key edit can show ("CapsLock (20)"), in `metrics`' font.
int widestKeyName(const QFontMetrics& metrics) {
    int widest = 0;
    for (uint32_t code = 0; code <= 0xFF; ++code) widest = std::max(widest, metrics.horizontalAdvance(platform::keyName(code)));
    return widest;
}

// A key edit wide enough for every key's name and code in whatever font.
class KeyEdit : public QLineEdit {
public:
    KeyEdit() = default;
    QSize sizeHint() const override {
        if (font() != measuredFont) {  // naming all keys is too slow for every layout pass
            measuredFont = font();
            nameWidth = widestKeyName(fontMetrics());
        }
        const QSize standard = QLineEdit::sizeHint();  // room for 17 'x' and the frame
        // Taking off the 17 characters leaves the frame and margins. With an 'x' of 6 pixels and a
        // standard width of 116 that is 14, so a widest name of 90 pixels asks for 104.
        const int frame = standard.width() - 17 * fontMetrics().horizontalAdvance(u'x');
        return {frame + nameWidth, standard.height()};
    }
    // Matching the preferred size keeps a layout from squeezing the box until a long key name is
    // cut off.
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    // A cache that the const sizeHint fills, hence mutable; a change of font makes it measure
    // again.
    mutable QFont measuredFont;
    mutable int nameWidth = 0;
};

// A widget with an object name, for a layout to place.
template <typename Widget, typename... Args>
Widget* named(const QString& name, Args&&... args) {
    // Unlike placed, this passes no parent of its own, so the widget has to be added to a layout
    // or tab, which then gives it a parent that owns it.
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

}  // namespace

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent) {
    setObjectName("OptionsForm");
    setWindowTitle(QStringLiteral("Configuration"));
    setFont(formFont());

    pageControl = named<QTabWidget>(QStringLiteral("PageControl1"));
    pageControl->setMinimumSize(457, 249);
    pageControl->addTab(buildControllerPage(0), QStringLiteral("Controller 1"));
    pageControl->addTab(buildControllerPage(1), QStringLiteral("Controller 2"));
    for (auto [name, caption] : {std::pair{"TabSheet4", "Controller 3"}, std::pair{"TabSheet5", "Controller 4"}}) {
        auto* unused = new QWidget;
        unused->setObjectName(name);
        const int index = pageControl->addTab(unused, QString::fromLatin1(caption));
        // A hidden tab keeps its index. These two hold 2 and 3, which the calls below rely on, and
        // Game Genie becomes 4.
        pageControl->setTabVisible(index, false);
    }
    pageControl->widget(2)->setEnabled(false);  // "Controller 3" is disabled as well
    pageControl->setTabEnabled(2, false);
    pageControl->addTab(buildGameGeniePage(), QStringLiteral("Game Genie"));
    pageControl->addTab(buildFrameskipPage(), QStringLiteral("Frameskip"));
    pageControl->addTab(buildSoundPage(), QStringLiteral("Sound"));
    pageControl->setCurrentIndex(0);  // the key bindings are what a player looks for first

    auto* ok = named<QPushButton>(QStringLiteral("Button1"), QStringLiteral("OK"));
    ok->setMinimumSize(65, 25);
    connect(ok, &QPushButton::clicked, this, &TOptionsForm::Button1Click);

    // The form takes the size its pages need. The Controller pages are laid
    // out, so their captions keep their places at any font; the other pages
    // place their widgets at fixed points inside the tabs' minimum size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(pageControl);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // Ties the dialog to its layout's size hint: it grows with the font and cannot be resized by
    // hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    refreshTimer.setObjectName("Timer1");
    refreshTimer.setInterval(RefreshIntervalMs);
    connect(&refreshTimer, &QTimer::timeout, this, &TOptionsForm::Timer1Timer);
    // The Controller pages must be complete by now, since Timer1Timer writes to the key edits
    // without checking for null. The timer runs even before the first show, but the pads are not
    // polled until the form is visible.
    refreshTimer.start();
}

// Both ports share this builder. Port 0 adds the coin box, port 1 the Zapper and Paddle choices
// with the hint. The radio buttons are kept in members because takeDeviceTypes reads them when the
// form hides.
QWidget* TOptionsForm::buildControllerPage(int port) {
    auto* page = new QWidget;
    page->setObjectName(port == 0 ? "TabSheet1" : "TabSheet2");
    auto* type = named<QGroupBox>(port == 0 ? "GroupBox3" : "GroupBox4", QStringLiteral("Type"));
    auto* typeLayout = new QVBoxLayout(type);
    auto* joypad = named<QRadioButton>(portName(port, "TpJoy"), QStringLiteral("Joypad"));
    // setChecked sends no clicked signal, so the handlers connected below do not run for it. The
    // boxes start out shown with the caption "A", which already fits a joypad.
    joypad->setChecked(true);
    typeLayout->addWidget(joypad);
    if (port == 0) {
        p1Joypad = joypad;
        connect(joypad, &QRadioButton::clicked, this, &TOptionsForm::P1TpJoyClick);
    } else {
        p2Joypad = joypad;
        p2Zapper = named<QRadioButton>(QStringLiteral("P2TpZapper"), QStringLiteral("Zapper"));
        p2Paddle = named<QRadioButton>(QStringLiteral("P2TpPaddle"), QStringLiteral("Paddle"));
        typeLayout->addWidget(p2Zapper);
        typeLayout->addWidget(p2Paddle);
        connect(joypad, &QRadioButton::clicked, this, &TOptionsForm::P2TpJoyClick);
        connect(p2Zapper, &QRadioButton::clicked, this, &TOptionsForm::P2TpZapperClick);
        connect(p2Paddle, &QRadioButton::clicked, this, &TOptionsForm::P2TpPaddleClick);
    }
    typeLayout->addStretch();

    // Row 0 holds type and controls, row 1 Defaults with the coin box or the hint, row 2 the
    // gamepad line across both columns, and row 3 the turbo and pad groups. The empty row 4 takes
    // up spare height.
    auto* grid = new QGridLayout(page);
    grid->addWidget(type, 0, 0);
    grid->addWidget(buildControlsGroup(port), 0, 1);
    auto* defaults = named<QPushButton>(portName(port, "Defaults"), QStringLiteral("Defaults"));
    // The port is captured by value because the lambda runs long after this call has returned.
    connect(defaults, &QPushButton::clicked, this, [this, port] { DefaultsClick(port); });
    grid->addWidget(defaults, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    if (port == 1) {
        zapperHint = named<QLabel>(QStringLiteral("P2ZapperHint"), ZapperHint);
        // Joypad is the type at start, so the hint stays hidden until P2TpZapperClick shows it.
        zapperHint->setVisible(false);
        grid->addWidget(zapperHint, 1, 1);
    }
    if (port == 0) {
        auto* coinLine = new QHBoxLayout;
        auto* coin = named<KeyEdit>(QStringLiteral("CoinInsertBut"));
        registerKeyEdit(coin, BindCoin);
        coinLine->addWidget(coin);
        coinLine->addWidget(named<QLabel>(QStringLiteral("Label3"), QStringLiteral("Coin Insert")), 1);
        grid->addLayout(coinLine, 1, 1);
    }
    grid->addLayout(buildGamepadLine(port), 2, 0, 1, 2);
    grid->addWidget(buildPlayGroup(port), 3, 0);
    grid->addWidget(buildPadGroup(port), 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QGroupBox* TOptionsForm::buildControlsGroup(int port) {
    auto* box = named<QGroupBox>(port == 0 ? "GroupBox1" : "GroupBox2", QStringLiteral("Controls"));
    // Filled here and kept, since the type handlers later show, hide and recaption these same
    // widgets through showControls.
    ControlsGroup& group = controls[port];
    for (int i = 0; i < JoypadButtons; ++i) {
        const KeyEditEntry& entry = KeyEditEntries[i];
        group.edits[i] = named<KeyEdit>(portName(port, entry.suffix));
        // On port 1, i = 2 registers the Select box under BindPort2A + 2.
        registerKeyEdit(group.edits[i], FirstBindingOfPort[port] + i);
        group.captions[i] = named<QLabel>(portName(port, entry.captionSuffix), QString::fromLatin1(entry.caption));
        // A hidden edit keeps its place, so the others stay where they are.
        for (QWidget* widget : {static_cast<QWidget*>(group.edits[i]), static_cast<QWidget*>(group.captions[i])}) {
            QSizePolicy policy = widget->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            widget->setSizePolicy(policy);
        }
    }
    auto* cross = new QGridLayout;
    for (const CrossCell& cell : CrossCells) {
        cross->addWidget(group.edits[cell.edit], cell.row, cell.column);
        cross->addWidget(group.captions[cell.edit], cell.captionRow, cell.captionColumn, cell.captionAlignment);
    }
    // Column 4 holds no widget; it soaks up extra width so the cross stays together at the left.
    cross->setColumnStretch(4, 1);
    // Select, Start, A and B in a row below the cross, each caption over its own edit.
    auto* buttons = new QGridLayout;
    for (int column = 0; column < 4; ++column) {
        const int edit = ButtonRow[column];
        buttons->addWidget(group.captions[edit], 0, column, Qt::AlignHCenter | Qt::AlignBottom);
        buttons->addWidget(group.edits[edit], 1, column);
    }
    buttons->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(cross);
    layout->addLayout(buttons);
    layout->addStretch();
    return box;
}

// The gamepad that drives the port, or "No gamepad".
QLayout* TOptionsForm::buildGamepadLine(int port) {
    auto* line = new QHBoxLayout;
    line->addWidget(named<QLabel>(portName(port, "GamepadText"), QStringLiteral("Gamepad:")));
    // Kept so that refreshGamepadNames can replace the text as pads come and go.
    gamepadLabels[port] = named<QLabel>(portName(port, "Gamepad"), NoGamepad);
    line->addWidget(gamepadLabels[port], 1);
    return line;
}

// Turbo A and B of the port's joypad (on page 1 also fast-forward and frame
// advance): a key box and a pad box each.
QGroupBox* TOptionsForm::buildPlayGroup(int port) {
    auto* box = named<QGroupBox>(portName(port, "PlayGroup"), QStringLiteral("Turbo"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Key")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Gamepad")), 0, 2);
    int row = 1;
    // The row counter is captured by reference and moves on with each call, so the calls' order is
    // the order on screen. A null pad leaves the third cell empty, as for frame advance.
    auto addRow = [&](const char* caption, QWidget* key, QWidget* pad) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        grid->addWidget(key, row, 1);
        if (pad) grid->addWidget(pad, row, 2);
        ++row;
    };
    // The accessor returns a reference to a field instead of a value. One lambda can thus read or
    // write the key in whichever PlayKeys it is given: the live set, or the default set in
    // DefaultsClick.
    addRow("Turbo A", addPlayKeyEdit(portName(port, "TurboA"), [port](PlayKeys& k) -> uint32_t& { return k.turboA[port]; }, port),
           addPadEdit(portName(port, "PadTurboA"), port, platform::PadTurboA));
    addRow("Turbo B", addPlayKeyEdit(portName(port, "TurboB"), [port](PlayKeys& k) -> uint32_t& { return k.turboB[port]; }, port),
           addPadEdit(portName(port, "PadTurboB"), port, platform::PadTurboB));
    if (port == 0) {
        box->setTitle(QStringLiteral("Turbo and speed"));
        // This box must carry FastForwardKeyName, because eventFilter compares the object name to
        // decide whether Tab is a binding.
        addRow("Fast-forward", addPlayKeyEdit(FastForwardKeyName, [](PlayKeys& k) -> uint32_t& { return k.fastForward; }, 0),
               addPadEdit(QStringLiteral("FastForwardPad"), 0, platform::PadFastForward));
        addRow("Frame advance",
               addPlayKeyEdit(QStringLiteral("FrameAdvanceKey"), [](PlayKeys& k) -> uint32_t& { return k.frameAdvance; }, 0),
               nullptr);
    }
    return box;
}

// The pad button behind each joypad button, the standard layout at start.
QGroupBox* TOptionsForm::buildPadGroup(int port) {
    auto* box = named<QGroupBox>(portName(port, "PadGroup"), QStringLiteral("Gamepad buttons"));
    auto* grid = new QGridLayout(box);
    for (int button = 0; button < JoypadButtons; ++button) {
        // A button takes two columns, caption and box: button 6 lands in row 1 with its caption in
        // column 4 and its box in column 5.
        const int row = button / PadGroupColumns, column = 2 * (button % PadGroupColumns);
        grid->addWidget(new QLabel(QString::fromLatin1(PadButtonCaptions[button])), row, column, Qt::AlignRight);
        // The joypad button's number is passed on as the pad control number, so the two numberings
        // must agree for these eight.
        grid->addWidget(addPadEdit(portName(port, "Pad") + PadButtonCaptions[button], port, button), row, column + 1);
    }
    return box;
}

QLineEdit* TOptionsForm::addPlayKeyEdit(const QString& name, PlayKeyOf keyOf, int port) {
    auto* edit = named<KeyEdit>(name);
    // The size before push_back is the index the new entry will get. The key handlers look entries
    // up by it, so playKeyEdits may grow but must not be reordered or shortened.
    edit->setProperty("playKeyIndex", static_cast<int>(playKeyEdits.size()));
    edit->installEventFilter(this);
    playKeyEdits.push_back({edit, std::move(keyOf), port});
    return edit;
}

QLineEdit* TOptionsForm::addPadEdit(const QString& name, int port, int control) {
    auto* edit = named<QLineEdit>(name);
    // Read-only, since the text is the name of a pad button: typing cannot change it, while key
    // presses still reach the event filter.
    edit->setReadOnly(true);
    // Room for a long button name with 12 pixels to spare.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("rightshoulder")) + 12);
    edit->setProperty("padEditIndex", static_cast<int>(padEdits.size()));
    edit->installEventFilter(this);
    padEdits.push_back({edit, port, control});
    return edit;
}

// The pointers are kept and used on later timer ticks and key presses, so both objects must
// outlast that use. Either may be null: play key boxes then go blank and pad boxes show the name
// for no button.
void TOptionsForm::setPlayControls(PlayKeys* keys, platform::Gamepads* gamepads) {
    playKeys = keys;
    pads = gamepads;
    refreshPlayBindings();
}

void TOptionsForm::refreshPlayBindings() {
    for (const PlayKeyEdit& entry : playKeyEdits) {
        entry.edit->setText(playKeys ? playKeyName(entry.keyOf(*playKeys)) : QString());
    }
    for (const PadEdit& entry : padEdits) {
        // A box always displays what the pads report, not what was last pressed, so changes made
        // elsewhere show up too.
        const int button = pads ? pads->binding(entry.port, entry.control) : platform::NoPadButton;
        entry.edit->setText(QString::fromStdString(platform::Gamepads::buttonName(button)));
    }
}

// A button that went down since the last refresh binds to the focused pad
// box of its port; one held all along does not, so a box never takes a
// button pressed for the box before it.
void TOptionsForm::bindPressedPadButtons() {
    if (!pads) return;
    // Invalid unless the focus is in a pad box, as addPadEdit alone sets this property.
    const QVariant index = focusWidget() ? focusWidget()->property("padEditIndex") : QVariant();
    for (int port = 0; port < platform::Gamepads::Ports; ++port) {
        const uint32_t held = pads->heldButtons(port);
        // Keeps the bits that are down now but were not at the last refresh: held 0101 with 0001
        // seen before leaves 0100, which is button 2.
        const uint32_t pressed = held & ~padButtonsSeen[port];
        // Recorded before the checks below, so a button that goes down while no pad box has the
        // focus counts as seen and does not bind once the focus moves into one.
        padButtonsSeen[port] = held;
        if (!pressed || !index.isValid()) continue;
        const PadEdit& entry = padEdits[static_cast<size_t>(index.toInt())];
        // Takes the lowest new button: 0110 binds button 1, and button 2 is dropped because it
        // already counts as seen. The zero test above matters, as countr_zero(0) would give 32,
        // which is no bit of the mask.
        if (entry.port == port) pads->bind(port, entry.control, std::countr_zero(pressed));
    }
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
    // No pointer is kept: the two radio buttons share a parent and exclude each other, so an
    // unchecked automaticMode means Manual.
    placed<QRadioButton>(mode, "ManualFS", {8, 20, 120, 17}, QStringLiteral("Manual"));
    automaticMode = placed<QRadioButton>(mode, "AutoFS", {8, 44, 120, 17}, QStringLiteral("Automatic"));
    automaticMode->setChecked(true);
    auto* settings =
        placed<QGroupBox>(page, "GroupBox6", {200, 8, 241, 73}, QStringLiteral("Automatic Frameskip Settings"));
    placed<QLabel>(settings, "Label1", {8, 32, 84, 13}, QStringLiteral("Max Frameskip:"));
    // Display for the control beside it; automaticMaximum and FormHide read the number from the
    // control, not from this text.
    auto* maximumText = placed<QLineEdit>(settings, "AutoFSMaxText", {96, 28, 33, 21});
    maximumText->setReadOnly(true);
    automaticMaximumControl = placed<UpDownControl>(settings, "AutoFSMax", {129, 28, 15, 21}, maximumText, 3,
                                                      LargestFrameSkip, 5);
    return page;
}

QWidget* TOptionsForm::buildSoundPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet7");
    soundEnabled = placed<QCheckBox>(page, "SndEnabledCheck", {8, 8, 120, 17}, QStringLiteral("Sound Enabled"));
    soundEnabled->setChecked(true);
    // clicked answers to the user alone, so the setChecked above does not switch the sound.
    connect(soundEnabled, &QCheckBox::clicked, this, &TOptionsForm::SndEnabledChnge);
    placed<QLabel>(page, "Label4", {8, 40, 80, 13}, QStringLiteral("Playback Rate:"));
    playbackRate = placed<QComboBox>(page, "PlaybackRateCombo", {96, 36, 81, 21});
    playbackRate->addItems({QStringLiteral("5512"), QStringLiteral("11025"), QStringLiteral("22050"), QStringLiteral("44100")});
    playbackRate->setCurrentText(QStringLiteral("22050"));
    // activated is sent when the user picks an entry, not for setCurrentText, so building the page
    // does not reopen the audio device.
    connect(playbackRate, &QComboBox::activated, this, &TOptionsForm::PBRateChange);
    // Whether sound plays, or why it cannot: there is no box at start-up.
    soundStatus = placed<QLabel>(page, "SoundStatus", {8, 72, 437, 40});
    soundStatus->setWordWrap(true);
    showSoundStatus();
    return page;
}

void TOptionsForm::registerKeyEdit(QLineEdit* edit, int bindingIndex) {
    // Timer1Timer writes to all KeyBindingCount slots without a null check, so a newly added
    // binding needs an edit registered here as well.
    keyEdits[bindingIndex] = edit;
    edit->setProperty("bindingIndex", bindingIndex);
    edit->installEventFilter(this);
}

bool TOptionsForm::automaticFrameSkipSelected() const { return automaticMode->isChecked(); }
int TOptionsForm::automaticMaximum() const { return automaticMaximumControl->position(); }
bool TOptionsForm::soundEnabledTicked() const { return soundEnabled->isChecked(); }

void TOptionsForm::FormShow() {
    // Refreshes at once instead of leaving old text on screen until the next tick.
    Timer1Timer();
    refreshTimer.start();
}

// The point where the form's choices are taken, whichever way it was closed: device types first,
// then frameskip, then the Game Genie lines.
void TOptionsForm::FormHide() {
    refreshTimer.stop();
    takeDeviceTypes();
    setAutomaticFrameSkip(automaticMode->isChecked(), automaticMaximumControl->position());
    const QStringList typed = gameGenieMemo->toPlainText().split(u'\n');
    std::vector<std::string> lines;
    for (const QString& line : typed) lines.push_back(line.toStdString());
    // Read before decodeGenieCodes runs, so the message can still tell that codes were on when the
    // list has been emptied.
    const int codesBefore = machine.genie.genieCodeCount;
    const std::vector<std::string> taken = decodeGenieCodes(lines);
    QStringList shown;
    for (const std::string& line : taken) shown << QString::fromStdString(line);
    const QString message = genieCodesMessage(typed, taken, codesBefore);
    if (!message.isEmpty()) platform::host().showMessage(message.toStdString());
    // Accepted codes replace what was typed, so rejected lines disappear; the message above is
    // where the player sees them named.
    gameGenieMemo->setPlainText(shown.join(u'\n'));
}

// Overwrites the memo, including lines typed there that FormHide has not taken yet.
void TOptionsForm::showActiveGenieCodes() {
    QStringList shown;
    for (const std::string& code : activeGenieCodes()) shown << QString::fromStdString(code);
    gameGenieMemo->setPlainText(shown.join(u'\n'));
}

// Clicking a type just changes which boxes are shown; the device is plugged in here. Port 2's
// three buttons exclude each other, so at most one of its calls runs.
void TOptionsForm::takeDeviceTypes() {
    if (p1Joypad->isChecked()) setPortDevice(0, DeviceJoypad);
    if (p2Joypad->isChecked()) setPortDevice(1, DeviceJoypad);
    if (p2Zapper->isChecked()) setPortDevice(1, DeviceZapper);
    if (p2Paddle->isChecked()) setPortDevice(1, DevicePaddle);
}

void TOptionsForm::setGamepadNames(GamepadNames names) {
    gamepadNames = std::move(names);
    refreshGamepadNames();
}

void TOptionsForm::refreshGamepadNames() {
    // Without a callback both names are empty, and both labels fall back to "No gamepad".
    const std::array<QString, 2> names = gamepadNames ? gamepadNames() : std::array<QString, 2>{};
    for (int port = 0; port < 2; ++port) gamepadLabels[port]->setText(names[port].isEmpty() ? NoGamepad : names[port]);
}

// The common refresh for the timer, for opening the form, for Defaults and for Escape in a key
// box.
void TOptionsForm::Timer1Timer() {
    // Also clears up after typing: a key that binds still puts its character into the edit, and
    // this line replaces it with the key's name.
    for (int i = 0; i < KeyBindingCount; ++i) keyEdits[i]->setText(platform::keyName(machine.settings.KeyBindings[i]));
    if (isVisible()) {
        refreshGamepadNames();  // polls the pads
        bindPressedPadButtons();
    }
    // Comes last so that a pad button bound just above shows its name in the same tick.
    refreshPlayBindings();
}

void TOptionsForm::KeyChange(int bindingIndex, const QKeyEvent& event) {
    // A key without a virtual key code leaves the binding as it was. The mask keeps the low 16
    // bits: 0x10041 would be stored as 0x0041.
    if (auto code = platform::virtualKeyCode(event)) setKeyBinding(bindingIndex, *code & 0xFFFF);
}

void TOptionsForm::Button1Click() { hide(); }

// The page's joypad and turbo keys (on page 1 also the coin, fast-forward
// and frame advance) and its pad's buttons go back to what a program start
// gives them.
void TOptionsForm::DefaultsClick(int port) {
    // A freshly constructed settings object supplies the start values, so the defaults are not
    // repeated in this form.
    const EmulatorSettings defaults;
    for (int i = 0; i < JoypadButtons; ++i) {
        const int entry = FirstBindingOfPort[port] + i;
        setKeyBinding(entry, defaults.KeyBindings[entry]);
    }
    if (port == 0) setKeyBinding(BindCoin, defaults.KeyBindings[BindCoin]);
    PlayKeys defaultPlayKeys;
    for (const PlayKeyEdit& entry : playKeyEdits) {
        // Fast-forward and frame advance were registered with port 0, so page 1 resets them and
        // page 2 leaves them alone.
        if (playKeys && entry.port == port) entry.keyOf(*playKeys) = entry.keyOf(defaultPlayKeys);
    }
    const platform::PadBindings standard = platform::Gamepads::standardBindings();
    // With no pads connected the loop ends before its first pass.
    for (int control = 0; pads && control < platform::PadControls; ++control) pads->bind(port, control, standard[control]);
    // Shows the restored names now rather than at the next tick.
    Timer1Timer();
}

void TOptionsForm::P1TpJoyClick() { showControls(controls[0], JoypadACaption, AllEdits); }
void TOptionsForm::P2TpJoyClick() {
    showControls(controls[1], JoypadACaption, AllEdits);
    zapperHint->setVisible(false);
}
// A Zapper has no keys to bind, so all eight boxes go and the hint takes over.
void TOptionsForm::P2TpZapperClick() {
    showControls(controls[1], JoypadACaption, NoEdits);
    zapperHint->setVisible(true);
}
void TOptionsForm::P2TpPaddleClick() {
    // The paddle's button uses the same binding as the joypad's A, so the box stays and just its
    // caption changes.
    showControls(controls[1], PaddleACaption, PaddleEdits);
    zapperHint->setVisible(false);
}

// Visibility is all that changes here; the bindings behind hidden boxes are untouched and reappear
// when the type is switched back.
void TOptionsForm::showControls(const ControlsGroup& group, const QString& aCaption, const std::array<bool, JoypadButtons>& editShown) {
    for (int i = 0; i < JoypadButtons; ++i) {
        group.edits[i]->setVisible(editShown[i]);
        group.captions[i]->setVisible(editShown[i]);
    }
    // Set even while the caption is hidden, so going from Paddle back to Joypad restores "A".
    group.captions[ButtonA]->setText(aCaption);
}

// Off takes effect at once: what is still queued is dropped too.
void TOptionsForm::SndEnabledChnge() {
    setSoundEnabled(soundEnabled->isChecked());
    // The setting changes with or without an output; the queue can be cleared only when there is
    // one.
    if (audio && !soundEnabled->isChecked()) audio->clear();
}

// A new rate reopens the device; the sound unit follows it from the next frame.
void TOptionsForm::PBRateChange() {
    // The list is fixed and the combo box is not editable, so the text is a plain number.
    const int rate = playbackRate->currentText().toInt();
    setPlaybackRate(rate);
    if (audio) audio->open(rate);
    // open's result is not looked at here; the status line asks the output itself whether it is
    // open.
    showSoundStatus();
}

void TOptionsForm::setAudioOutput(platform::AudioOutput* output) {
    // Kept for later rate and sound changes, so the output must outlast its use here, or null be
    // passed in its place.
    audio = output;
    showSoundStatus();
}

void TOptionsForm::showSoundStatus() {
    if (!soundStatus) return;
    if (audio && audio->isOpen()) {
        soundStatus->setText(QStringLiteral("Sound plays at %1 samples a second.").arg(audio->rate()));
    } else {
        // The reason is worded to follow "No sound: ", so with no output the label reads "No
        // sound: there is no sound output."
        const QString why = audio ? QString::fromStdString(audio->problem()) : QStringLiteral("there is no sound output");
        soundStatus->setText(QStringLiteral("No sound: %1.").arg(why));
    }
}

void TOptionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window. They are skipped, so FormShow runs just when the program shows the form.
    if (!event->spontaneous()) FormShow();
}

void TOptionsForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Minimising therefore takes no settings. Closing the window hides it from within the program,
    // so it has the same effect as OK.
    if (!event->spontaneous()) FormHide();
}

// Escape, Enter and Tab keep their form meanings in a key edit rather than
// becoming bindings: Escape puts the binding's name back, Enter and Tab go on
// to the next edit. None of them closes the form, as they would in a dialog.
bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Pad boxes come first because their keys have other meanings: Delete and Backspace unbind
    // there, while in a key box they are keys to bind.
    if (watched->property("padEditIndex").isValid()) return padKeyPressed(watched, key);
    const QVariant index = watched->property("bindingIndex");
    const bool playKey = watched->property("playKeyIndex").isValid();
    if (!index.isValid() && !playKey) return QDialog::eventFilter(watched, event);
    // Tab is fast-forward's default, so that box takes it; Shift+Tab leaves it.
    if (key.key() == Qt::Key_Tab && watched->objectName() == FastForwardKeyName) return playKeyPressed(watched, key);
    switch (key.key()) {
        // Returning true stops the event here, so the dialog does not see the Escape that would
        // close it.
        case Qt::Key_Escape: Timer1Timer(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: focusNextChild(); return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return false;  // the edit moves the focus on
        default:
            if (playKey) return playKeyPressed(watched, key);
            KeyChange(index.toInt(), key);
            return false;  // the key still reaches the edit
    }
}

// Returns true whether or not a key was bound, so no character is typed into the box. In exchange
// the name has to be set here, without waiting for the timer.
bool TOptionsForm::playKeyPressed(QObject* watched, const QKeyEvent& key) {
    const auto code = platform::virtualKeyCode(key);
    if (code && playKeys) {
        const PlayKeyEdit& entry = playKeyEdits[static_cast<size_t>(watched->property("playKeyIndex").toInt())];
        // Writes through the accessor's reference straight into the live PlayKeys, so the new key
        // counts at once.
        entry.keyOf(*playKeys) = *code & 0xFFFF;
        entry.edit->setText(playKeyName(*code & 0xFFFF));
    }
    return true;
}

// Delete or Backspace leaves the control without a pad button; Escape and
// Enter act as in a key box, other keys as in any edit.
bool TOptionsForm::padKeyPressed(QObject* watched, const QKeyEvent& key) {
    switch (key.key()) {
        // Swallowed so that the dialog stays open; there is no typed text to put back.
        case Qt::Key_Escape: return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: focusNextChild(); return true;
        case Qt::Key_Delete:
        // Leaves the switch for the unbinding below; the other cases have returned by then.
        case Qt::Key_Backspace: break;
        // Tab is among these, so it still moves the focus on from a pad box.
        default: return false;
    }
    const PadEdit& entry = padEdits[static_cast<size_t>(watched->property("padEditIndex").toInt())];
    if (pads) pads->bind(entry.port, entry.control, platform::NoPadButton);
    // Read back from the pads, so the box shows the name for no button without waiting for a tick.
    refreshPlayBindings();
    return true;
}

}  // namespace varkel::app

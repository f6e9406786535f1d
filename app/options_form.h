#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <array>
#include <functional>
#include <vector>

#include "app/play_controls.h"
#include "core/record/machine_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLayout;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace varkel::platform {
class AudioOutput;
class Gamepads;
}  // namespace varkel::platform

namespace varkel::app {

class UpDownControl;

// The Configuration form: key bindings of both joypads and the coin, the
// device on port 2, Game Genie codes, the frame-skip mode and the sound
// settings. Bindings and sound take effect at once; device types, frame-skip
// settings and codes when the form is hidden.
class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget* parent = nullptr);

    // Read by the main window's start-up before the form is ever shown.
    bool automaticFrameSkipSelected() const;
    int automaticMaximum() const;
    bool soundEnabledTicked() const;
    // The sound output the Sound page reopens at a new rate and reports on.
    void setAudioOutput(platform::AudioOutput* output);
    // Where the Controller pages learn the names of the gamepads driving
    // port 1 and 2 (empty: none); asked at every refresh.
    using GamepadNames = std::function<std::array<QString, 2>()>;
    void setGamepadNames(GamepadNames names);
    // The play keys and the pads' bindings the Controller pages edit: a pad
    // box binds the next button pressed on its port's pad (Delete clears it).
    void setPlayControls(PlayKeys* keys, platform::Gamepads* pads);
    // The Game Genie page shows the codes in force (after a state brought its own).
    void showActiveGenieCodes();

    void FormShow();
    void FormHide();
    void Timer1Timer();
    void KeyChange(int bindingIndex, const QKeyEvent& event);
    void Button1Click();
    void DefaultsClick(int port);
    void P1TpJoyClick();
    void P2TpJoyClick();
    void P2TpZapperClick();
    void P2TpPaddleClick();
    void SndEnabledChnge();
    void PBRateChange();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widgets of one "Controls" group, in binding order (A, B, Select,
    // Start, Up, Down, Left, Right): each key edit and the caption naming it.
    struct ControlsGroup {
        std::array<QLineEdit*, JoypadButtons> edits{};
        std::array<QLabel*, JoypadButtons> captions{};
    };

    QWidget* buildControllerPage(int port);
    QGroupBox* buildControlsGroup(int port);
    QLayout* buildGamepadLine(int port);
    QGroupBox* buildPlayGroup(int port);
    QGroupBox* buildPadGroup(int port);
    using PlayKeyOf = std::function<uint32_t&(PlayKeys&)>;
    QLineEdit* addPlayKeyEdit(const QString& name, PlayKeyOf keyOf, int port);
    QLineEdit* addPadEdit(const QString& name, int port, int control);
    void refreshPlayBindings();
    void bindPressedPadButtons();
    bool playKeyPressed(QObject* watched, const QKeyEvent& key);
    bool padKeyPressed(QObject* watched, const QKeyEvent& key);
    QWidget* buildGameGeniePage();
    QWidget* buildFrameskipPage();
    QWidget* buildSoundPage();
    void registerKeyEdit(QLineEdit* edit, int bindingIndex);
    void showControls(const ControlsGroup& group, const QString& aCaption, const std::array<bool, JoypadButtons>& editShown);
    void refreshGamepadNames();
    void takeDeviceTypes();
    void showSoundStatus();

    QTabWidget* pageControl = nullptr;
    ControlsGroup controls[2];
    std::array<QLabel*, 2> gamepadLabels{};
    GamepadNames gamepadNames;
    // A play key edit, the key of PlayKeys it edits and the page (port) it is on.
    struct PlayKeyEdit {
        QLineEdit* edit;
        PlayKeyOf keyOf;
        int port;
    };
    std::vector<PlayKeyEdit> playKeyEdits;
    struct PadEdit {
        QLineEdit* edit;
        int port;
        int control;
    };
    std::vector<PadEdit> padEdits;
    PlayKeys* playKeys = nullptr;
    platform::Gamepads* pads = nullptr;
    std::array<uint32_t, 2> padButtonsSeen{};  // at the last refresh, to bind only new presses
    std::array<QLineEdit*, KeyBindingCount> keyEdits{};
    QRadioButton* p1Joypad = nullptr;
    QRadioButton* p2Joypad = nullptr;
    QRadioButton* p2Zapper = nullptr;
    QRadioButton* p2Paddle = nullptr;
    QLabel* zapperHint = nullptr;
    QPlainTextEdit* gameGenieMemo = nullptr;
    QRadioButton* automaticMode = nullptr;
    UpDownControl* automaticMaximumControl = nullptr;
    QCheckBox* soundEnabled = nullptr;
    QComboBox* playbackRate = nullptr;
    QLabel* soundStatus = nullptr;
    platform::AudioOutput* audio = nullptr;
    QTimer refreshTimer;
};

}  // namespace varkel::app

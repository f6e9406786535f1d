#include "tools/runner_options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>
#include <utility>

#include "core/record/machine_state.h"

namespace varkel::runner {

const char Usage[] =
    "usage: varkel-headless CARTRIDGE [--frames N] [--pal] [--skip K] [--run-ahead N] [--depth D] [--present]\n"
    "                       [--screenshot FILE] [--text] [--nestest LOG] [--bench] [--wav FILE [--wav-rate HZ]]\n"
    "                       [--press FRAME:BUTTONS[:COUNT]]... [--genie CODE]... [--port2 DEVICE]\n"
    "                       [--load-state FILE] [--save-state FILE]\n"
    "  --frames N         run N frames (default 60)\n"
    "  --pal              PAL timing instead of NTSC\n"
    "  --skip K           draw one frame in K (default 1)\n"
    "  --run-ahead N      show each drawn frame's picture from N frames ahead, 0-4 (default 0);\n"
    "                     the state and the sound are still the console's own\n"
    "  --depth D          display depth in bytes per pixel, 1-4 (default 3)\n"
    "  --present          convert every drawn picture into that depth, as a window does\n"
    "  --screenshot FILE  save the last drawn picture as a 24-bit BMP\n"
    "  --text             print the four name-table pages as text\n"
    "  --nestest LOG      run cpu/nestest.nes in automation mode and compare with LOG\n"
    "  --bench            print emulated frames and instructions per second\n"
    "  --wav FILE         write the run's sound as a 16-bit mono WAV, timed on the console clock\n"
    "  --wav-rate HZ      its rate: 5512, 11025, 22050 (default) or 44100\n"
    "  --press FRAME:BUTTONS[:COUNT]\n"
    "                     hold port 1 buttons (a, b, select, start, up, down, left, right,\n"
    "                     joined by +) from frame FRAME for COUNT frames (default 1);\n"
    "                     frame 0 is the start of the run; repeatable\n"
    "  --genie CODE       apply a Game Genie code (6 or 8 letters); repeatable\n"
    "  --port2 DEVICE     joypad (default), zapper or paddle on controller port 2\n"
    "  --load-state FILE  continue from a saved state of this cartridge, after power-on\n"
    "  --save-state FILE  save the state after the last frame\n";

namespace {

struct OptionRule {
    std::string_view name;
    bool takesValue;
    // Returns false when the value is unusable.
    std::function<bool(RunnerOptions&, std::string_view value)> apply;
};

bool parseCount(std::string_view text, long& into) {
    long value = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < 0) return false;
    into = value;
    return true;
}

bool parseInRange(std::string_view text, long lowest, long highest, long& into) {
    long value = 0;
    if (!parseCount(text, value) || value < lowest || value > highest) return false;
    into = value;
    return true;
}

// Splits at the first `separator`: the part before it, and `text` keeps the rest
// (empty when there is no separator).
std::string_view takeField(std::string_view& text, char separator) {
    size_t at = text.find(separator);
    std::string_view field = text.substr(0, at);
    text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    return field;
}

constexpr std::string_view ButtonNames[JoypadButtons] = {"a", "b", "select", "start", "up", "down", "left", "right"};

// Names joined by '+'; every name must be one of ButtonNames, so an empty
// one (a stray '+') is refused too.
bool parseButtons(std::string_view text, uint8_t& into) {
    into = 0;
    bool more = true;
    while (more) {
        more = text.find('+') != std::string_view::npos;
        std::string_view name = takeField(text, '+');
        size_t button = 0;
        while (button < JoypadButtons && ButtonNames[button] != name) ++button;
        if (button == JoypadButtons) return false;
        into |= static_cast<uint8_t>(1 << button);
    }
    return true;
}

// FRAME:BUTTONS[:COUNT], COUNT at least 1.
bool parsePress(std::string_view text, ButtonPress& into) {
    auto colons = std::count(text.begin(), text.end(), ':');
    if (colons != 1 && colons != 2) return false;
    bool hasCount = colons == 2;
    std::string_view frame = takeField(text, ':');
    std::string_view buttons = takeField(text, ':');
    if (!parseCount(frame, into.frame) || !parseButtons(buttons, into.buttons)) return false;
    if (hasCount && (!parseCount(text, into.frames) || into.frames == 0)) return false;
    return true;
}

bool addPress(RunnerOptions& options, std::string_view text) {
    ButtonPress press;
    if (!parsePress(text, press)) return false;
    options.presses.push_back(press);
    return true;
}

constexpr std::pair<std::string_view, DeviceType> Port2Devices[] = {
    {"joypad", DeviceJoypad}, {"zapper", DeviceZapper}, {"paddle", DevicePaddle}};

bool parsePort2(std::string_view text, DeviceType& into) {
    for (const auto& [name, device] : Port2Devices) {
        if (name == text) {
            into = device;
            return true;
        }
    }
    return false;
}

const OptionRule Options[] = {
    {"--frames", true, [](RunnerOptions& o, std::string_view v) { return parseCount(v, o.frames); }},
    {"--pal", false, [](RunnerOptions& o, std::string_view) { return o.pal = true; }},
    {"--bench", false, [](RunnerOptions& o, std::string_view) { return o.bench = true; }},
    {"--present", false, [](RunnerOptions& o, std::string_view) { return o.present = true; }},
    {"--text", false, [](RunnerOptions& o, std::string_view) { return o.text = true; }},
    {"--skip", true, [](RunnerOptions& o, std::string_view v) { return parseInRange(v, 1, LargestFrameSkip, o.frameSkip); }},
    {"--run-ahead", true, [](RunnerOptions& o, std::string_view v) { return parseInRange(v, 0, LargestRunAhead, o.runAhead); }},
    {"--depth", true, [](RunnerOptions& o, std::string_view v) {
         long depth = 0;
         if (!parseInRange(v, 1, 4, depth)) return false;
         o.depth = static_cast<int>(depth);
         return true;
     }},
    {"--screenshot", true, [](RunnerOptions& o, std::string_view v) {
         o.screenshot = std::string(v);
         return !v.empty();
     }},
    {"--nestest", true, [](RunnerOptions& o, std::string_view v) {
         o.nestestLog = std::string(v);
         return true;
     }},
    {"--wav", true, [](RunnerOptions& o, std::string_view v) {
         o.wav = std::string(v);
         return !v.empty();
     }},
    {"--wav-rate", true, [](RunnerOptions& o, std::string_view v) {
         long rate = 0;
         if (!parseCount(v, rate)) return false;
         for (long allowed : {5512L, 11025L, 22050L, 44100L}) {
             if (rate == allowed) {
                 o.wavRate = static_cast<int>(rate);
                 return true;
             }
         }
         return false;
     }},
    {"--press", true, addPress},
    {"--genie", true, [](RunnerOptions& o, std::string_view v) {
         o.genieCodes.emplace_back(v);
         return true;
     }},
    {"--port2", true, [](RunnerOptions& o, std::string_view v) { return parsePort2(v, o.port2); }},
    {"--load-state", true, [](RunnerOptions& o, std::string_view v) {
         o.loadState = std::string(v);
         return !v.empty();
     }},
    {"--save-state", true, [](RunnerOptions& o, std::string_view v) {
         o.saveState = std::string(v);
         return !v.empty();
     }},
};

// A press is checked once --frames is known, wherever it stood: a start or a
// hold longer than the run is a mistake, and bounding both keeps the release
// frame's arithmetic far from overflowing.
bool pressesFitTheRun(const RunnerOptions& options, std::string& error) {
    for (const ButtonPress& press : options.presses) {
        if (press.frame > options.frames || press.frames > options.frames) {
            error = "--press " + std::to_string(press.frame) + ":...:" + std::to_string(press.frames) +
                    " lies past the run's " + std::to_string(options.frames) + " frames";
            return false;
        }
    }
    return true;
}

const OptionRule* findOption(std::string_view name) {
    for (const OptionRule& known : Options) {
        if (known.name == name) return &known;
    }
    return nullptr;
}

}  // namespace

std::optional<RunnerOptions> parseArguments(int argc, const char* const* argv, std::string& error) {
    RunnerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (!argument.starts_with("--")) {
            if (!options.cartridge.empty()) {
                error = "more than one cartridge given";
                return std::nullopt;
            }
            options.cartridge = argument;
            continue;
        }
        const OptionRule* known = findOption(argument);
        if (known == nullptr) {
            error = "unknown option " + std::string(argument);
            return std::nullopt;
        }
        std::string_view value;
        if (known->takesValue) {
            if (i + 1 >= argc) {
                error = std::string(argument) + " needs a value";
                return std::nullopt;
            }
            value = argv[++i];
        }
        if (!known->apply(options, value)) {
            error = "bad value for " + std::string(argument) + ": " + std::string(value);
            return std::nullopt;
        }
    }
    if (options.cartridge.empty()) {
        error = "no cartridge given";
        return std::nullopt;
    }
    if (!pressesFitTheRun(options, error)) return std::nullopt;
    if (options.wavRate != 22050 && !options.wav) {
        error = "--wav-rate needs --wav";
        return std::nullopt;
    }
    return options;
}

}  // namespace varkel::runner

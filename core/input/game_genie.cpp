#include "core/input/game_genie.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "core/record/machine_state.h"

namespace varkel {

namespace {

// Each letter's position here is its 4-bit value.
constexpr std::string_view GenieLetters = "APZLGITYEOXUKSVN";

std::string upperCase(std::string line) {
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return line;
}

// Letter values n[1..8] (n[0] unused) are scattered over the fields bit by bit.
GenieCode composeCode(const int (&n)[9], bool eightLetters) {
    GenieCode code;
    code.eightLetters = eightLetters;
    code.address = static_cast<uint16_t>(0x8000 | (n[4] & 7) << 12 | (n[5] & 8) << 8 | (n[6] & 7) << 8 |
                                         (n[2] & 8) << 4 | (n[3] & 7) << 4 | (n[4] & 8) | (n[5] & 7));
    int valueBit3 = eightLetters ? n[8] : n[6];
    code.value = static_cast<uint8_t>((n[1] & 8) << 4 | (n[2] & 7) << 4 | (valueBit3 & 8) | (n[1] & 7));
    if (eightLetters) code.compare = static_cast<uint8_t>((n[7] & 8) << 4 | (n[8] & 7) << 4 | (n[6] & 8) | (n[7] & 7));
    return code;
}

// A code is 6 or 8 of the sixteen letters, nothing trimmed; anything else is
// not a code.
std::optional<GenieCode> decodeLine(std::string_view line) {
    if (line.size() != 6 && line.size() != 8) return std::nullopt;
    int n[9] = {};
    for (size_t i = 0; i < line.size(); ++i) {
        size_t letter = GenieLetters.find(line[i]);
        if (letter == std::string_view::npos) return std::nullopt;
        n[i + 1] = static_cast<int>(letter);
    }
    return composeCode(n, line.size() == 8);
}

}  // namespace

// Lines that are not codes, and codes past the table's end, are dropped, so
// the memo shows exactly the codes in force, in capitals.
std::vector<std::string> decodeGenieCodes(const std::vector<std::string>& lines) {
    GenieTable& table = machine.genie;
    table.genieCodeCount = 0;
    std::vector<std::string> shown;
    for (const std::string& line : lines) {
        std::string upper = upperCase(line);
        std::optional<GenieCode> code = decodeLine(upper);
        if (!code || table.genieCodeCount == MaxGenieCodes) continue;
        table.genieCodes[table.genieCodeCount++] = *code;
        shown.push_back(std::move(upper));
    }
    return shown;
}

// The bit table of composeCode read backwards.
std::vector<std::string> activeGenieCodes() {
    std::vector<std::string> codes;
    const GenieTable& table = machine.genie;
    for (int i = 0; i < table.genieCodeCount; ++i) {
        const GenieCode& c = table.genieCodes[i];
        const int a = c.address, v = c.value, k = c.compare;
        const int eight = c.eightLetters ? 8 : 0;
        const int n[8] = {(v & 7) | (v >> 4 & 8),
                          (v >> 4 & 7) | (a >> 4 & 8),
                          (a >> 4 & 7) | eight,
                          (a >> 12 & 7) | (a & 8),
                          (a & 7) | (a >> 8 & 8),
                          (a >> 8 & 7) | (eight ? k & 8 : v & 8),
                          (k & 7) | (k >> 4 & 8),
                          (k >> 4 & 7) | (v & 8)};
        std::string letters;
        for (int letter = 0; letter < (eight ? 8 : 6); ++letter) letters += GenieLetters[n[letter]];
        codes.push_back(std::move(letters));
    }
    return codes;
}

void applyGenieCodes() {
    const GenieTable& table = machine.genie;
    for (int i = 0; i < table.genieCodeCount; ++i) {
        const GenieCode& code = table.genieCodes[i];
        uint8_t& romByte = *machine.bus.CpuAddressMap[code.address];
        if (!code.eightLetters || romByte == code.compare) romByte = code.value;
    }
}

}  // namespace varkel

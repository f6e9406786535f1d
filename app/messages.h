#pragma once
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace varkel::app {

// What the Game Genie page came to when the Options form closed: how many
// codes are on (`taken`, the valid lines in capitals, in order) and which of
// the typed `lines` were no valid code. Empty when there is nothing to say:
// no lines, and no codes were on before (`codesBefore`).
QString genieCodesMessage(const QStringList& lines, const std::vector<std::string>& taken, int codesBefore);

}  // namespace varkel::app

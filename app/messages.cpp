/*
 * Sums up the Game Genie page in one status sentence by walking the typed lines and the accepted
 * codes in step.
 */
#include "app/messages.h"

namespace varkel::app {

QString genieCodesMessage(const QStringList& lines, const std::vector<std::string>& taken, int codesBefore) {
    QStringList notValid;
    size_t next = 0;  // the taken codes come in the order of their lines
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        if (next < taken.size() && line.toUpper().toStdString() == taken[next]) {
            ++next;
        } else {
            // A rejected line leaves next where it is: with "abc" and "GXSXGKSV" typed and the
            // second taken, "abc" is listed here and the second still matches taken[0].
            notValid << line.trimmed();
        }
    }
    if (taken.empty() && notValid.empty()) return codesBefore > 0 ? QStringLiteral("Game Genie codes off") : QString();
    QString message = taken.size() == 1 ? QStringLiteral("Game Genie: 1 code on")
                                        : QStringLiteral("Game Genie: %1 codes on").arg(taken.size());
    if (!notValid.empty()) message += QStringLiteral(", not valid: ") + notValid.join(QStringLiteral(", "));
    return message;
}

}  // namespace varkel::app

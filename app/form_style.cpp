/*
 * Builds the forms' font in pixels rather than points, trying the families in the order listed.
 */
#include "app/form_style.h"

namespace varkel::app {

QFont formFont(int pixelHeight) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace varkel::app

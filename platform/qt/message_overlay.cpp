#include "platform/qt/message_overlay.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/qt/picture_surface.h"

namespace varkel::platform {

namespace {

// The text grows with the picture, less than in step: 12 pixels high at 1x,
// 24 at 4x.
int textHeightAt(int scale) { return 8 + 4 * scale; }

const QColor Backing(0, 0, 0, 170);  // dark enough to read over any picture

}  // namespace

MessageOverlay::MessageOverlay(PictureSurface* pictureSurface) : QWidget(pictureSurface), surface(pictureSurface) {
    setObjectName("MessageOverlay");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    expiry.setSingleShot(true);
    connect(&expiry, &QTimer::timeout, this, &QWidget::hide);
    surface->installEventFilter(this);
}

void MessageOverlay::showMessage(const QString& newText) {
    text = newText;
    place();
    show();
    raise();
    update();
    expiry.start(ShownMilliseconds);
}

// Inside the picture, at its bottom left corner, never wider than it.
void MessageOverlay::place() {
    const int scale = surface->scale();
    QFont textFont = font();
    textFont.setPixelSize(textHeightAt(scale));
    setFont(textFont);
    const QFontMetrics metrics(textFont);
    const int padding = metrics.height() / 3;
    const int margin = 2 * scale;
    const QRect picture = surface->pictureRect() & surface->rect();
    const int width = std::min(metrics.horizontalAdvance(text) + 2 * padding, picture.width() - 2 * margin);
    const int height = metrics.height() + padding;
    setGeometry(picture.left() + margin, picture.bottom() + 1 - margin - height, std::max(width, 0), height);
}

void MessageOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Backing);
    const qreal corner = height() / 4.0;
    painter.drawRoundedRect(rect(), corner, corner);
    const int padding = fontMetrics().height() / 3;
    const QRect textArea = rect().adjusted(padding, 0, -padding, 0);
    painter.setPen(Qt::white);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text, Qt::ElideRight, textArea.width()));
}

// A new zoom, full screen or a maximised window move the picture.
bool MessageOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface && event->type() == QEvent::Resize && isVisible()) place();
    return QWidget::eventFilter(watched, event);
}

}  // namespace varkel::platform

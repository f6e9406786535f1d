/*
 * Paints a small banner in memory and shows it in a fixed-size About dialog. makeAboutPicture
 * fills a gradient, lays the title and the tile stripe over it, and hands back an indexed copy,
 * which the TAboutWindow constructor puts into a label as a pixmap. Everything sits at fixed pixel
 * positions, so the picture constants and the dialog's rectangles have to agree. The OK button
 * hides the dialog rather than destroying it.
 */
#include "app/about_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include "app/form_style.h"

namespace varkel::app {

namespace {

constexpr int PictureWidth = 355;
constexpr int PictureHeight = 79;

// A row of tiles in the console's palette, like a cartridge label's stripe.
void paintTileStripe(QPainter& painter) {
    const QColor stripe[] = {QColor(0xB8, 0x1C, 0x1C), QColor(0xF8, 0x78, 0x58), QColor(0xF8, 0xB8, 0x00),
                             QColor(0x00, 0xA8, 0x00), QColor(0x00, 0x78, 0xF8), QColor(0x68, 0x44, 0xFC)};
    const int tile = 8;
    for (int x = 0, i = 0; x < PictureWidth; x += tile, ++i) {
        // A tile paints 7 of its 8 pixels, which leaves a gap of one. x runs from 0 to 352, so 45
        // tiles are drawn, and the last is cut after 3 pixels by the picture's edge.
        painter.fillRect(x, PictureHeight - tile - 4, tile - 1, tile - 1, stripe[i % 6]);
    }
}

void paintTitle(QPainter& painter) {
    QFont title = formFont(40);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    painter.setFont(title);
    painter.setPen(QColor(0x10, 0x10, 0x30));
    // The dark copy goes first, 3 pixels right and down, so the light copy drawn over it leaves a
    // shadow.
    painter.drawText(QRect(3, 3, PictureWidth, 56), Qt::AlignCenter, QStringLiteral("VARKEL"));
    painter.setPen(QColor(0xFC, 0xFC, 0xFC));
    painter.drawText(QRect(0, 0, PictureWidth, 56), Qt::AlignCenter, QStringLiteral("VARKEL"));
    painter.setFont(formFont(10));
    painter.setPen(QColor(0xBC, 0xBC, 0xFC));
    painter.drawText(QRect(0, 50, PictureWidth, 14), Qt::AlignCenter, QStringLiteral("NES / Famicom emulator"));
}

}  // namespace

QImage makeAboutPicture() {
    QImage picture(PictureWidth, PictureHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, PictureHeight);
    sky.setColorAt(0, QColor(0x00, 0x00, 0x58));
    sky.setColorAt(1, QColor(0x30, 0x20, 0x88));
    painter.fillRect(picture.rect(), sky);
    paintTitle(painter);
    paintTileStripe(painter);
    // Painting ends before the conversion, so no painter is active on the image while it is read.
    painter.end();
    return picture.convertToFormat(QImage::Format_Indexed8);
}

TAboutWindow::TAboutWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutWindow");
    setWindowTitle(QStringLiteral("About Varkel"));
    setFont(formFont());
    setFixedSize(396, 204);

    auto* group = placed<QGroupBox>(this, "GroupBox1", {8, 0, 372, 129});
    auto* image = placed<QLabel>(group, "Image1", {8, 16, PictureWidth, PictureHeight});
    image->setPixmap(QPixmap::fromImage(makeAboutPicture()));
    auto* praise = placed<QLabel>(group, "Label2", {0, 97, 372, 14}, QStringLiteral("A New Generation of Windows Emulators!"));
    praise->setAlignment(Qt::AlignCenter);
    auto* version = placed<QLabel>(group, "Label3", {0, 111, 372, 16}, QStringLiteral("v0.35 Alpha 2"));
    version->setAlignment(Qt::AlignCenter);
    version->setFont(formFont(13));

    auto* ok = placed<QPushButton>(this, "Button1", {158, 144, 73, 25}, QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &TAboutWindow::Button1Click);
}

void TAboutWindow::Button1Click() { hide(); }

}  // namespace varkel::app

/*
 * Leaves measuring, darkening and painting to the shared picture chip functions, passing the
 * widget's font() to both measuring and painting so that the two agree.
 */
#include "nas_ui/controls/nas_picture_chip.h"

#include "nas_ui/paint/picture_chip.h"

#include <QPainter>

#include <cmath>

namespace nas::ui {

NasPictureChip::NasPictureChip(const QString& text, const QColor& fill, const QFont& font, double radius, QWidget* parent)
    : QWidget(parent), text_(text), fill_(fill), radius_(radius) {
    setFont(font);
    // Keeps a layout from stretching or squeezing the chip away from its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor NasPictureChip::shownFill() const { return pictureChipFill(fill_); }

QSize NasPictureChip::sizeHint() const {
    const QSizeF size = pictureChipSize(text_, font());
    // Rounded up so that no fraction is cut off: 41.2 by 18.5 gives 42 by 19.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void NasPictureChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Centred in what the layout gave it, at the size its words need.
    const QSizeF size = pictureChipSize(text_, font());
    paintPictureChip(painter, QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), text_, fill_, font(), 1, radius_);
}

}  // namespace nas::ui

#include "moc_nas_picture_chip.cpp"

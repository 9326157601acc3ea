/*
 * Builds one file entry as a vertical grid cell or a horizontal list row and paints the hover fill
 * behind it. The tile's constructor settles the layout from the grid flag, puts badge, name and
 * subtitle under one content widget and hands that widget and the tap callbacks to the hoverable
 * base. The badge paints itself from the file kind, while the tile's paint draws only the
 * background.
 */
#include "nas_ui/files/nas_file_tile.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace nas::ui {

NasFileBadge::NasFileBadge(NasFileKind kind, bool grid, QWidget* parent) : QWidget(parent), kind_(kind), grid_(grid) {
    setFixedSize(grid ? QSize(60, 60) : QSize(36, 36));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NasFileBadge::paintEvent(QPaintEvent*) {
    const NasFileKindBadge badge = nasFileKindBadge(kind_);
    QPainter painter(this);
    paintRoundedBox(painter, rect(), grid_ ? 14 : 10, withOpacity(badge.color, 0.14), Qt::transparent);
    const double icon = grid_ ? 30 : 20;
    // Half of the space left over goes on each side: a 60 pixel badge with a 30 pixel icon starts
    // it at 15, a 36 pixel one with a 20 pixel icon at 8.
    paintIcon(painter, badge.icon, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), badge.color);
}

NasFileTile::NasFileTile(Params params, QWidget* parent) : NasHoverable(parent) {
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (params.grid) {
        setContentsMargins(8, 8, 8, 8);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new NasFileBadge(params.kind, true), 0, Qt::AlignHCenter);
        column->addSpacing(6);
        name_ = makeLabel(params.name, 12, QFont::Medium, NasTextColor::onSurface());
        name_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        name_->setWrapping(true);
        // Two text lines at most: with a line spacing of 15 the name gets 30 pixels, so a long one
        // cannot stretch the cell.
        name_->setMaximumHeight(name_->fontMetrics().lineSpacing() * 2);
        column->addWidget(name_);
        QLabel* subtitle = makeLabel(params.subtitle, 11, QFont::Normal, NasTextColor::secondary());
        subtitle->setAlignment(Qt::AlignHCenter);
        column->addWidget(subtitle);
    } else {
        setContentsMargins(10, 6, 10, 6);
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(new NasFileBadge(params.kind, false));
        row->addSpacing(10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        name_ = makeLabel(params.name, 14, QFont::Medium, NasTextColor::onSurface());
        texts->addWidget(name_);
        texts->addWidget(makeLabel(params.subtitle, 11, QFont::Normal, NasTextColor::secondary()));
        row->addLayout(texts, 1);
        for (QWidget* widget : params.trailing) {
            // Qt withholds mouse events from the children of a transparent widget too, so a
            // trailing button can be clicked only if the content widget is also made opaque to the
            // mouse below.
            widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            row->addWidget(widget);
        }
        if (!params.trailing.empty()) content->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    setContent(content);
    setOnDoubleTap(std::move(params.onDoubleTap));
    setOnTap(std::move(params.onTap));
}

QLabel* NasFileTile::nameLabel() const { return name_; }

QColor NasFileTile::currentFill() const { return withOpacity(nasTheme(this).colors.onSurface, 0.05 * hoverProgress()); }

void NasFileTile::paintEvent(QPaintEvent*) {
    const double radius = 0.8 * nasStyle(this)->cardRadius;
    // The radius is read from the style at each paint, so the focus ring follows a changed card
    // radius: 20 gives 16 for both.
    if (focusRingRadius() != radius) setFocusRingRadius(radius);
    QPainter painter(this);
    paintRoundedBox(painter, rect(), radius, currentFill(), Qt::transparent);
}

}  // namespace nas::ui

#include "moc_nas_file_tile.cpp"

#include "features/photo/maps/map_page_parts.h"

#include "nas_ui/paint/plain_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas::map_parts {

QLabel* label(QWidget* /*host*/, const QString& text, int px, bool secondary, int weight, const char* name) {
    auto* out = new QLabel(text);
    if (name) out->setObjectName(QLatin1String(name));
    ui::usePlainText(out);
    QFont f = out->font();
    if (px > 0) f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    out->setFont(f);
    if (secondary) ui::followTextColor(out, ui::NasTextColor::secondary());
    return out;
}

QScrollArea* cardColumn(QVBoxLayout*& column) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    scroll->setWidget(body);
    return scroll;
}

QScrollArea* tileStrip(QHBoxLayout*& row, int height) {
    auto* tiles = new QWidget;
    row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(tiles);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(height);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

QString kilometres(double km) { return QString::number(km, 'f', 1); }

}  // namespace nas::map_parts

/*
 * Builds a dark panel that shows either a table of metadata rows or one failure text, and places
 * it along the bottom edge of its parent's window. The constructor decides between the two by
 * whether rows were passed and builds the content once. The size depends on the finished content
 * and on the window, so it is worked out when the panel is shown. openOver ties creation, deletion
 * on close and opening together.
 */
#include "features/photo/shared/photo_info_sheet.h"

#include "features/photo/shared/photo_widgets.h"
#include "core/live_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

const QColor kSheet(0x1C, 0x1C, 0x1E);
const QColor kLabel(0xB0, 0xB0, 0xB8);

QLabel* valueLabel(const QString& text) {
    auto* label = new QLabel(text);
    ui::usePlainText(label);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

}  // namespace

// Only absent rows lead to the failure text. A list that is present but empty builds an empty
// table.
PhotoInfoSheet::PhotoInfoSheet(QWidget* parent, std::optional<std::vector<PhotoInfoRow>> rows, const std::exception_ptr& failure)
    : NasDialogFrame(parent, ui::translated(QStringLiteral("photo.info.title"))) {
    setObjectName(QStringLiteral("photoInfoSheet"));
    keepOwnPlacement();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    column->addWidget(ui::kept(ui::makeLabel(QString(), 16, QFont::DemiBold, QColor(Qt::white)), ui::translated(QStringLiteral("photo.info.title"))));
    if (!rows) {
        ui::NasElidedLabel* text = ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, kLabel),
                                            LiveText::withFailure(QStringLiteral("photo.info.loadFailed"), failure));
        text->setObjectName(QStringLiteral("infoFailure"));
        text->setWrapping(true);
        column->addWidget(text);
        // Takes the spare height, so the message stays right below the title.
        column->addStretch(1);
        return;
    }
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("infoRows"));
    // The grid is installed on the table first, so each label added below becomes a child of the
    // table and is deleted with it.
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 110);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const PhotoInfoRow& row : *rows) {
        ui::NasElidedLabel* label = ui::makeLabel(nas::tr(row.labelKey), 13, QFont::Normal, kLabel);
        label->setObjectName(QStringLiteral("infoLabel:") + row.labelKey);
        grid->addWidget(label, line, 0, Qt::AlignTop);
        QLabel* value = valueLabel(row.value);
        value->setObjectName(QStringLiteral("infoValue:") + row.labelKey);
        grid->addWidget(value, line, 1, Qt::AlignTop);
        ++line;
    }
    // `line` is now one past the last row. The stretch there takes the spare height and keeps the
    // rows packed at the top.
    grid->setRowStretch(line, 1);
    column->addWidget(photoScroll(table), 1);
}

// The returned pointer is good only until the sheet closes, because closing deletes it.
PhotoInfoSheet* PhotoInfoSheet::openOver(QWidget* parent, std::optional<std::vector<PhotoInfoRow>> rows, const std::exception_ptr& failure) {
    auto* sheet = new PhotoInfoSheet(parent, std::move(rows), failure);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

void PhotoInfoSheet::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), kSheet); }

void PhotoInfoSheet::showEvent(QShowEvent* event) {
    NasDialogFrame::showEvent(event);
    // A sheet: the window's full width (up to a reading width) along its bottom edge.
    const QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    if (!host) return;
    const QRect area = host->geometry();
    // A window of 1280 by 800 gives a width of 720 and a height of at most 520. The cap is applied
    // after the minimum of 200, so in a window 200 high the sheet gets 130.
    const int width = std::min(area.width(), 720);
    const int height = std::min(std::max(sizeHint().height(), 200), int(area.height() * 0.65));
    // QRect::bottom() is top + height - 1, so the + 1 makes the sheet end exactly on the window's
    // last row. The halved difference centres it: (1280 - 720) / 2 = 280 from the left.
    setGeometry(area.left() + (area.width() - width) / 2, area.bottom() - height + 1, width, height);
}

}  // namespace nas

#include "moc_photo_info_sheet.cpp"

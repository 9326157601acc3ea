/*
 * Draws an icon and a line of text as one block, centred in whatever size the widget gets.
 * sizeHint and paintEvent use the same constants and font, so the hinted size holds exactly what
 * is painted. The files page is this same widget with its text supplied by the translation helper.
 */
#include "features/music/shell/compat/ui/custom_no_data.h"

#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::music {

namespace {

constexpr int kPadding = 24;
constexpr int kIconSize = 50;
constexpr int kGap = 10;
constexpr int kTextPixels = 12;

QFont noDataFont(const QWidget* widget) {
    QFont font = widget->font();
    font.setPixelSize(kTextPixels);
    return font;
}

}  // namespace

CustomNoData::CustomNoData(const QString& text, QWidget* parent) : QWidget(parent), _text(text) {
    setObjectName(QStringLiteral("musicNoData"));
}

void CustomNoData::setText(const QString& text) {
    _text = text;
    // The hint depends on the text's width, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize CustomNoData::sizeHint() const {
    const QFontMetrics metrics(noDataFont(this));
    // A text 80 wide gives 80 + 48 = 128; one narrower than the icon gives 50 + 48 = 98.
    return {std::max(kIconSize, metrics.horizontalAdvance(_text)) + 2 * kPadding, kIconSize + kGap + metrics.height() + 2 * kPadding};
}

void CustomNoData::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = ui::nasTheme(this).colors.onSurfaceVariantOrOnSurface();
    const QFontMetrics metrics(noDataFont(this));
    const int blockHeight = kIconSize + kGap + metrics.height();
    const int top = (height() - blockHeight) / 2;
    QColor faded = colour;
    faded.setAlphaF(0.5F);
    ui::paintIcon(painter, ui::NasIcon::musicOff, QRectF((width() - kIconSize) / 2.0, top, kIconSize, kIconSize), faded);
    painter.setFont(noDataFont(this));
    painter.setPen(colour);
    const QRect line(kPadding, top + kIconSize + kGap, width() - 2 * kPadding, metrics.height());
    // In a widget narrower than its hint the text is shortened with an ellipsis rather than
    // running into the padding.
    painter.drawText(line, Qt::AlignCenter, metrics.elidedText(_text, Qt::ElideRight, line.width()));
}

QWidget* makePcFolderViewPage(QWidget* parent) {
    auto* page = new CustomNoData(QString(), parent);
    // The page starts with no text; the callback sets it, and captures the page itself.
    ui::showTranslated(page, textOf("music_browse_in_files"), [page](const QString& shown) { page->setText(shown); });
    page->setObjectName(QStringLiteral("musicFilesNotice"));
    return page;
}

}  // namespace nas::music

/*
 * Shows the cache's count and size as two tiles, each a glass card around a widget that paints its
 * own texts. The strings live in the tile, and the painting widget reads them through a reference
 * whenever it measures or paints, so nothing is copied between them. A setter therefore stores the
 * string and then asks for a new layout and a repaint. Labels come from the text table, values
 * from setStats().
 */
#include "features/music/shell/cache_setting/music_stat_tile.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_glass_card.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace nas::music {

namespace {

// Starts from the widget's own font, so family and style are inherited and only size and weight
// are set here.
QFont sized(const QWidget* widget, int pixels, bool bold) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    if (bold) font.setWeight(QFont::Bold);
    return font;
}

constexpr int kLabelPixels = 12;
constexpr int kValuePixels = 22;
constexpr int kGap = 6;

}  // namespace

// The two texts, painted so that the label's secondary colour follows the window's theme.
class MusicStatTile::Figure final : public QWidget {
public:
    // Keeps a reference, so the tile must outlive its figure.
    explicit Figure(const MusicStatTile& tile) : _tile(tile) {}
    QSize sizeHint() const override {
        // Uses the same fonts as paintEvent(), or the texts would not fit the space asked for.
        // With a label 16 high and a value 29 high the height is 16 + 6 + 29 = 51; the width is
        // that of the longer text.
        const QFontMetrics label(sized(this, kLabelPixels, false)), value(sized(this, kValuePixels, true));
        return {std::max(label.horizontalAdvance(_tile.label()), value.horizontalAdvance(_tile.value())), label.height() + kGap + value.height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Looked up at each paint, so no colour is stored that could go stale.
        const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
        const QFont labelFont = sized(this, kLabelPixels, false), valueFont = sized(this, kValuePixels, true);
        const QFontMetrics label(labelFont), value(valueFont);
        painter.setFont(labelFont);
        painter.setPen(colors.onSurfaceVariantOrOnSurface());
        painter.drawText(QRect(0, 0, width(), label.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         label.elidedText(_tile.label(), Qt::ElideRight, width()));
        painter.setFont(valueFont);
        painter.setPen(colors.onSurface);
        // Starts below the label and the gap, at 22 for a label 16 high. In a tile narrower than
        // the hint both texts end in an ellipsis.
        painter.drawText(QRect(0, label.height() + kGap, width(), value.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         value.elidedText(_tile.value(), Qt::ElideRight, width()));
    }

private:
    const MusicStatTile& _tile;
};

MusicStatTile::MusicStatTile(const QString& label, const QString& value, QWidget* parent) : QWidget(parent), _label(label), _value(value) {
    setObjectName(QStringLiteral("musicStatTile"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    _figure = new Figure(*this);
    box->addWidget(new CustomGlassCard(_figure));
}

void MusicStatTile::setLabel(const QString& label) {
    if (label == _label) return;
    _label = label;
    // Both calls are needed: this one tells the layout that the size hint may have changed, the
    // next repaints even when the size stays the same.
    _figure->updateGeometry();
    _figure->update();
}

void MusicStatTile::setValue(const QString& value) {
    if (value == _value) return;
    _value = value;
    _figure->updateGeometry();
    _figure->update();
}

MusicCacheStatTiles::MusicCacheStatTiles(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicCacheStatTiles"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    _count = new MusicStatTile(QString(), QStringLiteral("0"));
    // The tile starts with an empty label, which this callback fills through setLabel().
    ui::showTranslated(_count, textOf("music_cache_settings_cached_count"), [tile = _count](const QString& label) { tile->setLabel(label); });
    _size = new MusicStatTile(QString(), ui::formatBytes(0));
    ui::showTranslated(_size, textOf("music_cache_settings_cached_size"), [tile = _size](const QString& label) { tile->setLabel(label); });
    // Equal stretch factors share out the width evenly, however long the texts are.
    row->addWidget(_count, 1);
    row->addWidget(_size, 1);
}

void MusicCacheStatTiles::setStats(qint64 count, qint64 totalBytes) {
    // Negative figures show as 0: setStats(-1, 2048) gives "0" and the text for 2048 bytes. The
    // template argument is needed because the literal 0 is an int.
    _count->setValue(QString::number(std::max<qint64>(0, count)));
    _size->setValue(ui::formatBytes(std::max<qint64>(0, totalBytes)));
}

}  // namespace nas::music

#include "nas_ui/paint/icons.h"

#include <QCache>
#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace nas::ui {

namespace {

// The font is laid out on a 24-pixel grid: every glyph's em square is the icon's box.
constexpr double kGrid = 24.0;

struct IconFont {
    QRawFont raw;
    QHash<char32_t, QPainterPath> glyphs;  // at the grid size, the em square at (0, 0)
};

IconFont& iconFont() {
    static IconFont font = [] {
        IconFont loaded;
        QFile file(QString::fromLatin1(kNasIconFontPath));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << QStringLiteral("[icons] cannot read the icon font %1 (%2): icons stay blank; install "
                                                   "the package fonts-material-design-icons-iconfont")
                                        .arg(file.fileName(), file.errorString());
            return loaded;
        }
        const QByteArray data = file.readAll();
        QFontDatabase::addApplicationFontFromData(data);
        loaded.raw.loadFromData(data, kGrid, QFont::PreferNoHinting);
        if (!loaded.raw.isValid()) qWarning().noquote() << "[icons] the icon font could not be loaded:" << file.fileName();
        return loaded;
    }();
    return font;
}

const QPainterPath& glyphPath(NasIcon icon) {
    IconFont& font = iconFont();
    const char32_t codePoint = static_cast<char32_t>(icon);
    auto it = font.glyphs.find(codePoint);
    if (it != font.glyphs.end()) return *it;
    QPainterPath path;
    if (font.raw.isValid()) {
        const QList<quint32> indexes = font.raw.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
        // Index 0 is the font's "missing glyph": drawing it would show a box in place of the icon.
        if (indexes.size() == 1 && indexes.front() != 0) {
            path = font.raw.pathForGlyph(indexes.front());
            path.setFillRule(Qt::WindingFill);
            path.translate(0, font.raw.ascent());  // from the baseline to the em square's top
        }
    }
    return *font.glyphs.insert(codePoint, path);
}

}  // namespace

std::span<const NasIconName> nasIconTable() {
    static constexpr NasIconName table[] = {
#define NAS_ICON_NAME(name, codePoint) {#name, NasIcon::name},
        NAS_ICON_TABLE(NAS_ICON_NAME)
#undef NAS_ICON_NAME
    };
    return table;
}

bool loadNasIconFont() { return iconFont().raw.isValid(); }

namespace {

// An icon filled once into an image of its size and colour and copied from there on: filling a glyph's outline
// with antialiasing costs far more than the copy, and a page paints the same few icons at the same sizes again and
// again (a dashboard of app tiles, a navigation column). `pixels` is the icon's side in device pixels.
const QImage* cachedIcon(NasIcon icon, const QPainterPath& path, int pixels, double dpr, const QColor& color) {
    constexpr int kMaxSide = 256;
    if (pixels <= 0 || pixels > kMaxSide) return nullptr;
    static QCache<QByteArray, QImage> cache(4 * 1024 * 1024);  // bytes
    // The key is made on every paint of every icon: its fields' bytes, with no formatting.
    const std::array<quint64, 4> fields{quint64(icon), quint64(pixels), std::bit_cast<quint64>(dpr), color.rgba64()};
    const QByteArray key(reinterpret_cast<const char*>(fields.data()), qsizetype(sizeof(fields)));
    if (const QImage* hit = cache.object(key)) return hit;
    auto* image = new QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image->setDevicePixelRatio(dpr);
    image->fill(Qt::transparent);
    {
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixels / dpr / kGrid, pixels / dpr / kGrid);
        p.fillPath(path, color);
    }
    return cache.insert(key, image, pixels * pixels * 4) ? cache.object(key) : nullptr;
}

}  // namespace

void paintIcon(QPainter& painter, NasIcon icon, const QRectF& box, const QColor& color) {
    if (icon == NasIcon::none) return;
    const QPainterPath& path = glyphPath(icon);
    if (path.isEmpty()) return;
    const double side = std::min(box.width(), box.height());
    const QPointF topLeft(box.center().x() - side / 2, box.center().y() - side / 2);
    // The copy where the painter only moves (never scales or turns), the icon is a whole number of device pixels
    // and it is blended as the fill would be. A box that falls between device pixels (one centred in an odd height)
    // is moved onto the nearest: less than half a pixel, and the icon is as sharp as anywhere else.
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform& transform = painter.worldTransform();
    const QPointF origin = transform.map(topLeft) * dpr;
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (transform.type() <= QTransform::TxTranslate && painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
        whole(side * dpr)) {
        if (const QImage* image = cachedIcon(icon, path, int(std::round(side * dpr)), dpr, color)) {
            const QPointF snap(std::round(origin.x()) - origin.x(), std::round(origin.y()) - origin.y());
            painter.drawImage(topLeft + snap / dpr, *image);
            return;
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    painter.fillPath(path, color);
    painter.restore();
}

QIcon nasQIcon(NasIcon icon, const QColor& color, int size) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintIcon(painter, icon, QRectF(0, 0, size, size), color);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace nas::ui

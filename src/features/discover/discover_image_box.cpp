/*
 * Loads one picture and paints it in a rounded box. The constructor starts the load and keeps its
 * ticket, the callback stores the image or the failure and asks for a repaint, and painting picks
 * the picture or the placeholder from that state.
 */
#include "features/discover/discover_image_box.h"

#include "features/discover/discover_images.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace nas::discover {

namespace {

constexpr int kDefaultDecodeWidth = 780;

}  // namespace

DiscoverImageBox::DiscoverImageBox(const QString& url, Look look, QWidget* parent) : QWidget(parent), _url(url), _look(look) {
    if (look.size.isValid()) setFixedSize(look.size);
    if (_url.isEmpty()) return;
    // The answer may arrive after the box is gone, so the callback holds a guarded pointer instead
    // of this.
    QPointer<DiscoverImageBox> self(this);
    // A box of fixed size decodes at twice its width, 240 for 120 px; one sized by its layout has
    // no final width yet and takes the default.
    const int decodeWidth = look.size.isValid() ? look.size.width() * 2 : kDefaultDecodeWidth;
    _ticket = discoverImageSource().loader->load(QUrl(_url), {}, decodeWidth, [self](const QImage& image) {
        if (!self) return;
        self->_image = image;
        self->_failed = image.isNull();
        self->update();
    });
}

DiscoverImageBox::~DiscoverImageBox() = default;

void DiscoverImageBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), _look.radius, _look.radius);
    if (!_image.isNull()) {
        p.setClipPath(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double sx = double(width()) / _image.width(), sy = double(height()) / _image.height();
        if (_look.cover) {
            // The larger scale fills both sides and the excess is cropped evenly. For a 400 x 400
            // image in a 200 x 100 box the scales are 0.5 and 0.25; 0.5 shows the 400 x 200 part
            // that starts at (0, 100).
            const double scale = std::max(sx, sy);
            const QSizeF shown(width() / scale, height() / scale);
            p.drawImage(QRectF(rect()), _image, QRectF(QPointF((_image.width() - shown.width()) / 2, (_image.height() - shown.height()) / 2), shown));
        } else {
            // With the same sizes the smaller scale, 0.25, gives a 100 x 100 picture that starts
            // at x = 50.
            const double scale = std::min(sx, sy);
            const QSizeF size(_image.width() * scale, _image.height() * scale);
            p.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), _image);
        }
        return;
    }
    const auto& c = ui::nasTheme(this).colors;
    p.fillPath(clip, _look.placeholder.value_or(c.surfaceContainerHighestOrSurface()));
    // While a load is still running neither icon is shown, only the placeholder colour.
    const ui::NasIcon icon = _url.isEmpty() ? _look.emptyIcon : _failed ? _look.failedIcon : ui::NasIcon::none;
    if (icon != ui::NasIcon::none) ui::paintIcon(p, icon, QRectF(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20), c.onSurfaceVariantOrOnSurface());
}

}  // namespace nas::discover

#include "moc_discover_image_box.cpp"

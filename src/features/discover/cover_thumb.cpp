#include "features/discover/cover_thumb.h"

#include "features/discover/core/discover_card_values.h"
#include "features/discover/discover_images.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace nas::discover {

CoverThumb::CoverThumb(const Json& row, QWidget* parent) : QWidget(parent), _url(discoverImageUrl(posterPathOf(row), QString::fromLatin1(kPosterThumb))) {
    setFixedSize(kSize);
    if (_url.isEmpty()) return;
    QPointer<CoverThumb> self(this);
    _ticket = discoverImageSource().loader->load(QUrl(_url), {}, kSize.width() * 2, [self](const QImage& image) {
        if (!self) return;
        self->_image = image;
        self->_failed = image.isNull();
        self->update();
    });
}

CoverThumb::~CoverThumb() = default;

void CoverThumb::paintEvent(QPaintEvent*) {
    const auto& c = ui::nasTheme(this).colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    if (!_image.isNull()) {
        const double scale = std::max(double(width()) / _image.width(), double(height()) / _image.height());
        const QSizeF shown(width() / scale, height() / scale);
        p.setClipPath(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), _image, QRectF(QPointF((_image.width() - shown.width()) / 2, (_image.height() - shown.height()) / 2), shown));
        return;
    }
    p.fillPath(clip, c.surfaceContainerHighestOrSurface());
    const ui::NasIcon icon = _failed ? ui::NasIcon::brokenImage : ui::NasIcon::movie;
    ui::paintIcon(p, icon, QRectF(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20), c.onSurfaceVariantOrOnSurface());
}

}  // namespace nas::discover

#include "nas_ui/images/nas_cover_image.h"

#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/color_math.h"

#include <QPainter>
#include <QPainterPath>

namespace nas::ui {

namespace {
const QColor kBox = argb(0xFF161C22);
const QColor kMark = argb(0xFF9BA6B2);
}  // namespace

NasCoverImage::NasCoverImage(Params params, NasImageLoader* loader, QWidget* parent)
    : QWidget(parent),
      params_(std::move(params)),
      loader_(loader ? loader : &NasImageLoader::shared()),
      spinner_(new NasSpinner(18, 2, this)),
      cut_(this, params_.fit == Fit::cover ? PictureCut::Fit::cover : PictureCut::Fit::contain) {
    spinner_->hide();
    load();
}

void NasCoverImage::load() {
    if (!params_.url || params_.url->isEmpty()) return;
    setState(State::loading);
    // The callback may run at once (cache hit); the ticket cancels the load if this view goes first.
    ticket_ = loader_->load(QUrl(*params_.url), params_.headers, params_.cacheWidth.value_or(0),
                            [this](const QImage& image) {
                                cut_.setSource(image);
                                setState(image.isNull() ? State::placeholder : State::loaded);
                            });
}

NasCoverImage::~NasCoverImage() = default;

void NasCoverImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown again after its picture could not be loaded: asked again (the server may be back).
    if (state_ == State::placeholder) load();
}

void NasCoverImage::setState(State state) {
    state_ = state;
    spinner_->setVisible(state == State::loading);
    update();
}

QString NasCoverImage::placeholderLetter() const {
    const QString trimmed = params_.title.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QString() : QString(trimmed.at(0));
}

void NasCoverImage::resizeEvent(QResizeEvent* event) {
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
    QWidget::resizeEvent(event);
}

void NasCoverImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), params_.radius, params_.radius);
    painter.setClipPath(clip);
    // A loaded picture shows once its copy at this size is made (a moment after it comes).
    if (state_ == State::loaded && cut_.paint(painter, QRectF(rect()))) return;
    painter.fillRect(rect(), kBox);
    if (state_ != State::placeholder) return;
    const QString letter = placeholderLetter();
    if (!letter.isEmpty()) {
        QFont f = font();
        f.setPixelSize(24);
        painter.setFont(f);
        painter.setPen(kMark);
        painter.drawText(rect(), Qt::AlignCenter, letter);
    } else {
        paintIcon(painter, params_.icon, QRectF((width() - 36) / 2.0, (height() - 36) / 2.0, 36, 36), kMark);
    }
}

}  // namespace nas::ui

#include "moc_nas_cover_image.cpp"

/*
 * Paints a spinning record with a swaying tone arm from two looping animations that run only while
 * the song plays and the widget is shown. setPlaying and the ShownWatch callback set one flag
 * apiece, and _sync alone turns the pair into animation states. Animation ticks go through
 * _repaintIfMoved, which compares the present angles with those paintEvent last stored and drops
 * steps too small to see. All sizes come from MusicDiscGeometry, so the parts keep their
 * proportions at any widget size.
 */
#include "features/music/player_views/stage/disc_with_needle.h"

#include "features/music/player_views/dock/music_cover_picture.h"
#include "features/music/player_views/dock/music_disc_cover.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/scope/shown_watch.h"
#include "nas_ui/theme/style_scope.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace nas::music {
namespace {

const QString kArmAsset = QStringLiteral("assets/music/icons/player_disc_bar.png");
// Radians to either side of kArmRest: while playing the arm swings between -0.44 and -0.40.
constexpr double kSway = 0.02;

}  // namespace

// With a side of 500 the disc is 450 wide and starts at 25, the cover is 245.7, and the ring pad
// of 10 gives a ring 470 wide from 15. The ring touches the top of the square, so the disc sits
// the pad's width below it and not centred vertically.
MusicDiscGeometry MusicDiscGeometry::of(double width, double height) {
    MusicDiscGeometry g;
    g.size = std::max(0.0, std::min(width, height));
    g.discDiameter = 0.9 * g.size;
    // 0.42 * 1.3 comes to 0.546 of the disc, below the cap of 0.62; the cap matters once either
    // factor is raised.
    g.coverDiameter = std::clamp(0.42 * 1.3 * g.discDiameter, 0.0, 0.62 * g.discDiameter);
    g.discLeft = (g.size - g.discDiameter) / 2;
    g.armSize = 0.42 * g.size;
    // The frosted ring stands 10 px round the disc, less round a small record, so that it keeps inside the square.
    const double ringPad = std::min(10.0, g.discLeft);
    g.ringLeft = g.discLeft - ringPad;
    g.ringDiameter = g.discDiameter + 2 * ringPad;
    g.ringTop = 0;
    g.discTop = ringPad;
    return g;
}

// A block of 600 by 500 gives min(520, 600, 442) = 442. A height under 58 yields 0, not a negative
// side.
double musicDiscBlockSide(double width, double height) { return std::min({520.0, width, std::max(0.0, height - 48 - 10)}); }

MusicPlayCtrlFullScreenDiscWithNeedle::MusicPlayCtrlFullScreenDiscWithNeedle(QWidget* parent)
    : QWidget(parent), _rotation(new QVariantAnimation(this)), _needle(new QVariantAnimation(this)), _cover(new MusicCoverPicture(this)) {
    setObjectName(QStringLiteral("musicStageDisc"));
    _rotation->setStartValue(0.0);
    _rotation->setEndValue(1.0);
    _rotation->setDuration(18000);
    _rotation->setLoopCount(-1);
    // Back and forth: 1.8 s each way.
    _needle->setDuration(3600);
    // Start and end are the same value, so the endless loop has no jump where it begins again.
    _needle->setStartValue(0.0);
    _needle->setKeyValueAt(0.5, 1.0);
    _needle->setEndValue(0.0);
    _needle->setLoopCount(-1);
    // A turn of 18 s moves the record a third of a degree per frame: it is repainted once it has moved half a
    // degree, or the arm a tenth of one, which is as smooth to the eye for a fraction of the painting.
    connect(_rotation, &QVariantAnimation::valueChanged, this, [this] { _repaintIfMoved(); });
    connect(_needle, &QVariantAnimation::valueChanged, this, [this] { _repaintIfMoved(); });
    connect(_cover, &MusicCoverPicture::changed, this, qOverload<>(&QWidget::update));
    // _shown starts out false, so a setPlaying(true) before the first report is merely remembered,
    // and the animations start from here.
    new ui::ShownWatch(this, [this](bool shown) {
        _shown = shown;
        _sync();
    });
}

void MusicPlayCtrlFullScreenDiscWithNeedle::setPlaying(bool playing) {
    // A repeated true is let through while the rotation is stopped, so that it can still be
    // started; other repeats change nothing.
    if (playing == _playing && (_rotation->state() != QAbstractAnimation::Stopped || !playing)) return;
    _playing = playing;
    _sync();
}

void MusicPlayCtrlFullScreenDiscWithNeedle::_sync() {
    if (_playing && _shown) {
        // Resuming keeps the angle the record was paused at, whereas start() would turn it back to
        // 0.
        if (_rotation->state() == QAbstractAnimation::Paused) _rotation->resume();
        else if (_rotation->state() == QAbstractAnimation::Stopped) _rotation->start();
        if (_needle->state() != QAbstractAnimation::Running) {
            // The needle is stopped rather than paused, so its sway begins from the low end,
            // -0.44, after a break.
            _needle->stop();
            _needle->setLoopCount(-1);
            _needle->start();
        }
    } else {
        if (_rotation->state() == QAbstractAnimation::Running) _rotation->pause();
        _needle->stop();
    }
    update();
}

void MusicPlayCtrlFullScreenDiscWithNeedle::_repaintIfMoved() {
    const double turnDegrees = turn() * 360.0, armDegrees = armAngle() * 180.0 / M_PI;
    // The turn wraps at 360: from 359.8 to 0.1 the plain difference is 359.7, but the shorter way
    // round is 0.3 and needs no repaint. At 20 degrees a second, half a degree passes in 25 ms.
    const double turned = std::abs(turnDegrees - _paintedTurn);
    if (std::min(turned, 360.0 - turned) < 0.5 && std::abs(armDegrees - _paintedArm) < 0.1) return;
    update();
}

double MusicPlayCtrlFullScreenDiscWithNeedle::turn() const { return _rotation->currentValue().toDouble(); }
bool MusicPlayCtrlFullScreenDiscWithNeedle::turning() const { return _rotation->state() == QAbstractAnimation::Running; }

double MusicPlayCtrlFullScreenDiscWithNeedle::armAngle() const {
    if (!_playing) return kArmRest;
    static const QEasingCurve inOut(QEasingCurve::InOutSine);
    // The needle's value runs in a straight line between 0 and 1; the sine easing slows the arm at
    // both ends of its swing. Phase 0.5 is exactly kArmRest.
    const double phase = inOut.valueForProgress(std::clamp(_needle->currentValue().toDouble(), 0.0, 1.0));
    return kArmRest - kSway + 2 * kSway * phase;
}

void MusicPlayCtrlFullScreenDiscWithNeedle::setDiscAsset(const QString& asset) {
    if (asset == _discAsset) return;
    _discAsset = asset;
    update();
}

void MusicPlayCtrlFullScreenDiscWithNeedle::setCoverUrl(const QString& url) { _cover->setUrl(url, 600); }

void MusicPlayCtrlFullScreenDiscWithNeedle::paintEvent(QPaintEvent*) {
    // The arm stands out 0.2 of the side above the record's square: the widget leaves room for it.
    const MusicDiscGeometry g = MusicDiscGeometry::of(width(), height() / 1.2);
    if (g.size <= 0) return;
    // Stored on every paint that draws, whatever caused it, as the base for the next comparison in
    // _repaintIfMoved.
    _paintedTurn = turn() * 360.0;
    _paintedArm = armAngle() * 180.0 / M_PI;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Puts the origin at the square's top left. In a widget of 500 by 600 the side is 500 and the
    // square starts 100 down, so the arm's box at -0.2 of the side begins exactly at the widget's
    // top.
    painter.translate((width() - g.size) / 2, 0.2 * g.size);
    const QRectF ring(g.ringLeft, g.ringTop, g.ringDiameter, g.ringDiameter);
    painter.setPen(QPen(ui::withOpacity(Qt::white, 0.1), 1));
    painter.setBrush(ui::withOpacity(Qt::white, 0.08));
    painter.drawEllipse(ring);
    const QRectF disc(g.discLeft, g.discTop, g.discDiameter, g.discDiameter);
    const auto& colours = ui::nasTheme(this).colors;
    _face.paint(painter, disc, turn(), _discAsset, _cover->image(), g.coverDiameter - 12,
                ui::withOpacity(colours.surfaceContainerHighestOrSurface(), 0.35), devicePixelRatioF());
    painter.setPen(QPen(ui::withOpacity(Qt::white, 0.24), 3));
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = disc.center();
    // The pen is 3 wide and centred on the line, so a radius 1.5 short keeps its outer edge on the
    // cover's diameter.
    painter.drawEllipse(centre, g.coverDiameter / 2 - 1.5, g.coverDiameter / 2 - 1.5);
    // The arm turns about its pivot, 27.5 % across and 24.7 % down its box.
    const QRectF arm(0.18 * g.size, -0.2 * g.size, g.armSize, g.armSize);
    const QPointF pivot(arm.left() + 0.275 * arm.width(), arm.top() + 0.247 * arm.height());
    painter.save();
    // Moving to the pivot, turning and moving back leaves the pivot in place; rotate takes
    // degrees, and a negative angle turns anticlockwise.
    painter.translate(pivot);
    painter.rotate(armAngle() * 180.0 / M_PI);
    painter.translate(-pivot);
    const QImage picture = musicAssetImage(kArmAsset);
    if (!picture.isNull()) {
        // The picture is fitted to the box from its top left corner, while the pivot is measured
        // on the box: a picture that is not square leaves part of the box empty and does not shift
        // the pivot.
        const QSizeF fitted = QSizeF(picture.size()).scaled(arm.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(arm.topLeft(), fitted), picture);
    }
    painter.restore();
}

}  // namespace nas::music

#include "moc_disc_with_needle.cpp"

/*
 * Pages through a list of photos; the current index, the set of pages switched to their original
 * and the optional fixed title are the state from which the labels, arrows, picture and action bar
 * are derived. Keys, arrows and the stage's swipes end in go(), which moves the index and calls
 * refresh() to write that state into the child widgets. The stage loads and draws the picture;
 * this page gives it an address, a decode width and a slide direction. Metadata and saving run as
 * detached coroutines that hold a copy of the item and check after their wait whether the page
 * still exists.
 */
#include "features/photo/shared/photo_viewer_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_download_io.h"
#include "features/photo/shared/photo_info_sheet.h"
#include "features/photo/shared/photo_links.h"
#include "features/photo/shared/photo_video_page.h"
#include "features/photo/shared/photo_viewer_stage.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/errors.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/images/nas_image_loader.h"
#include "features/photo/shared/photo_viewer_bar_actions.h"
#include "nas_ui/paint/text_label.h"
#include "shell/full_window_route.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace nas {
namespace {

const QString kDot = QStringLiteral("  ·  ");
const QString kTimes = QString::fromUtf8("×");

// A strip along one side of the viewer with a round arrow in its middle; it fades out (150 ms) and lets clicks
// through while there is no page that way.
class ViewerArrow : public QAbstractButton {
public:
    ViewerArrow(ui::NasIcon icon, const char* name, QWidget* parent) : QAbstractButton(parent), _icon(icon) {
        setObjectName(QLatin1String(name));
        setFixedWidth(64);
        setCursor(Qt::PointingHandCursor);
        // Without focus of its own, an arrow that is clicked leaves the keyboard with the page,
        // whose keyPressEvent() does the paging.
        setFocusPolicy(Qt::NoFocus);
        _fade.setDuration(150);
        connect(&_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    // The arrow starts or stops taking clicks at once; just its picture fades.
    void setAvailable(bool available) {
        setEnabled(available);
        setAttribute(Qt::WA_TransparentForMouseEvents, !available);
        const double target = available ? 0.7 : 0.0;
        // Before the first fade the end value is invalid and reads as 0, so an arrow that starts
        // out unavailable returns here and stays invisible.
        if (_fade.endValue().toDouble() == target && _fade.state() != QAbstractAnimation::Running) return;
        _fade.stop();
        // Starts from the opacity now on screen: an arrow caught at 0.3 while fading out climbs
        // from 0.3 to 0.7 instead of jumping. The old value has to be read before the new end
        // value is set.
        _fade.setStartValue(_opacity());
        _fade.setEndValue(target);
        _fade.start();
    }
    double opacity() const { return _opacity(); }

protected:
    void paintEvent(QPaintEvent*) override {
        const double opacity = _opacity();
        if (opacity <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        const QRectF circle((width() - 44) / 2.0, (height() - 44) / 2.0, 44, 44);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 200));
        painter.drawEllipse(circle);
        ui::paintIcon(painter, _icon, circle.adjusted(8, 8, -8, -8), Qt::white);
    }

private:
    // A valid end value means a fade has been set up at some time, and its current value then
    // holds after it stops too. Until then the arrow counts as fully transparent.
    double _opacity() const { return _fade.state() == QAbstractAnimation::Running || _fade.endValue().isValid() ? _fade.currentValue().toDouble() : 0.0; }
    ui::NasIcon _icon;
    QVariantAnimation _fade;
};

// The button is made without a parent; the layout or the action bar that takes it in becomes its
// parent. The name is set for lookups such as the one in fitTopBar().
ui::NasIconButton* barButton(ui::NasIcon icon, const char* tooltipKey, const char* name, std::function<void()> onPressed) {
    auto* button = new ui::NasIconButton(icon, {.box = 40, .iconSize = 22, .radius = 20, .iconColor = QColor(Qt::white)},
                                         nas::tr(QLatin1String(tooltipKey)), std::move(onPressed));
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

// Builds the widgets first and fills them at the end through refresh(0), which touches the labels,
// arrows, stage and action bar and so needs them all to exist. The top bar and the body share a
// column layout; the stage, arrows and caption lie over each other in the body and are placed by
// hand in placeOverlays().
PhotoViewerPage::PhotoViewerPage(PhotoContext context, Params params, QWidget* parent)
    : QWidget(parent), _context(context), _title(std::move(params.title)) {
    setObjectName(QStringLiteral("photoViewerPage"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background of an opaque widget, so paintEvent() has to fill the whole
    // page.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (params.photos) {
        _items = std::move(*params.photos);
    } else {
        for (const PhotoItem& item : params.items) _items.push_back(ViewerPhoto::of(item));
    }
    // An index of 9 in a list of 5 becomes 4. The empty list is handled apart because std::clamp
    // needs a lower bound no greater than the upper one, and that would be -1 here.
    _index = _items.empty() ? 0 : std::clamp(params.initialIndex, 0, int(_items.size()) - 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _topBar = new QWidget;
    _topBar->setObjectName(QStringLiteral("viewerTopBar"));
    auto* bar = new QHBoxLayout(_topBar);
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(4);
    bar->addWidget(barButton(ui::NasIcon::arrowBack, "common.back", "viewerBack", [this] { closeViewer(); }));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    _titleLabel = ui::makeLabel(QString(), 15, QFont::DemiBold, QColor(Qt::white));
    _titleLabel->setObjectName(QStringLiteral("viewerTitle"));
    _positionLabel = ui::makeLabel(QString(), 12, QFont::Normal, QColor(255, 255, 255, 180));
    _positionLabel->setObjectName(QStringLiteral("viewerPosition"));
    // A file name keeps its start and its end (the number and the type) when it is cut.
    _titleLabel->setElideMode(Qt::ElideMiddle);
    titles->addWidget(_titleLabel);
    titles->addWidget(_positionLabel);
    bar->addLayout(titles, 1);
    _actions = new PhotoViewerBarActions;
    bar->addWidget(_actions);
    _topBar->installEventFilter(this);
    column->addWidget(_topBar);

    _body = new QWidget;
    // The body has no layout for its children; its resize events, seen in eventFilter(), are what
    // keeps them in place.
    _body->installEventFilter(this);
    column->addWidget(_body, 1);
    _stage = new PhotoViewerStage(_context.loader(), _context.authHeaders(), _body);
    _previousArrow = new ViewerArrow(ui::NasIcon::chevronLeft, "viewerPrevious", _body);
    _nextArrow = new ViewerArrow(ui::NasIcon::chevronRight, "viewerNext", _body);
    connect(static_cast<ViewerArrow*>(_previousArrow), &QAbstractButton::clicked, this, [this] { go(_index - 1); });
    connect(static_cast<ViewerArrow*>(_nextArrow), &QAbstractButton::clicked, this, [this] { go(_index + 1); });
    _caption = ui::makeLabel(QString(), 12, QFont::Normal, QColor(255, 255, 255, 160), _body);
    _caption->setObjectName(QStringLiteral("viewerCaption"));
    // The caption lies above the stage, so presses on it are let through for a drag or a double
    // click to begin there too.
    _caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(_stage, &PhotoViewerStage::swipeRequested, this, [this](int step) { go(_index + step); });
    connect(_stage, &PhotoViewerStage::doubleTapped, this, [this](QPointF at) { toggleZoom(at); });
    connect(_stage, &PhotoViewerStage::playRequested, this, [this] { play(); });

    refresh(0);
    // The neighbours load once the first picture is on its way.
    QTimer::singleShot(0, this, [this] { precacheNeighbors(); });
}

PhotoViewerPage::~PhotoViewerPage() = default;

// The index is not tested here: addressOf() and precacheNeighbors() do so before they call.
QString PhotoViewerPage::previewOf(int index) const {
    const ViewerPhoto& item = _items[size_t(index)];
    return _context.media().thumbnail(item.path, kPreviewSize, item.posterAt());
}

// An index outside the list gives an empty string.
QString PhotoViewerPage::addressOf(int index) const {
    if (index < 0 || index >= int(_items.size())) return {};
    return _originals.contains(index) ? _context.media().file(_items[size_t(index)].path) : previewOf(index);
}

// Describes a page for the stage. The address and the decode width both follow from whether the
// page is in _originals and must stay in step; the stage compares the address to tell whether it
// already has the picture.
PhotoViewerSlide PhotoViewerPage::slideOf(int index) const {
    const ViewerPhoto& item = _items[size_t(index)];
    PhotoViewerSlide slide;
    slide.url = QUrl(addressOf(index));
    slide.decodeWidth = _originals.contains(index) ? 0 : kPreviewSize;
    slide.zoomable = !item.isVideo() && !item.isLive();
    if (item.isVideo()) slide.playIcon = ui::NasIcon::playArrow;
    else if (item.isLive()) slide.playIcon = ui::NasIcon::motionPhoto;
    return slide;
}

QString PhotoViewerPage::titleText() const {
    if (_title) return *_title;
    return _items.empty() ? QString() : _items[size_t(_index)].fileName();
}

// Counts from one for the reader: index 2 of 12 gives "3 / 12".
QString PhotoViewerPage::positionText() const {
    if (_items.empty()) return {};
    return QStringLiteral("%1 / %2").arg(_index + 1).arg(_items.size());
}

QString PhotoViewerPage::captionText() const {
    if (_items.empty()) return {};
    const ViewerPhoto& item = _items[size_t(_index)];
    QStringList parts{item.path};
    // The size appears when both sides are known; a video without a duration is written with 0
    // instead of being left out.
    if (item.width && item.height) parts << QString::number(*item.width) + kTimes + QString::number(*item.height);
    if (item.isVideo()) parts << ui::formatDurationMs(item.durationMs.value_or(0));
    if (item.isLive()) parts << nas::tr(QStringLiteral("photo.media.live"));
    try {
        parts << ui::formatDateTimeSec(item.takenAt);
    } catch (...) {
        // A time that cannot be written is left out of the caption.
    }
    return parts.join(kDot);
}

// The index changes before refresh(), which reads it, and the signal comes last, so that a
// listener finds the page already updated. The direction is 1 or -1 however far the jump: Home on
// page 7 slides once, backwards. Going to the current page does nothing and emits nothing.
void PhotoViewerPage::go(int index) {
    if (index < 0 || index >= int(_items.size()) || index == _index) return;
    const int direction = index > _index ? 1 : -1;
    _index = index;
    _zoom = false;
    refresh(direction);
    precacheNeighbors();
    emit indexChanged(_index);
}

void PhotoViewerPage::toggleOriginal() {
    if (_items.empty()) return;
    // QSet::remove() returns false when the index was not in the set, and then it is inserted, so
    // each call flips the page. Indexes can serve as keys because the list stays as the
    // constructor made it.
    if (!_originals.remove(_index)) _originals.insert(_index);
    refresh(0);
}

// Keeps this page's flag in step with the stage. With an anchor the stage magnifies around that
// point; without one it enters zoom mode at the fitted size. go() clears the flag, and the stage
// drops its own zoom when the page changes.
void PhotoViewerPage::toggleZoom(std::optional<QPointF> anchor) {
    if (_items.empty()) return;
    const ViewerPhoto& item = _items[size_t(_index)];
    // Videos and live photos neither zoom nor play on a double tap.
    if (item.isVideo() || item.isLive()) return;
    _zoom = !_zoom;
    _stage->setZoom(_zoom, anchor);
}

void PhotoViewerPage::closeViewer() {
    // When closeRouteOf() reports false, the widget closes itself.
    if (!FullWindowRoute::closeRouteOf(this)) close();
}

// Brings the children in line with the current index. The direction goes to the stage: 1 slides
// forwards, -1 backwards, and 0 changes the page in place, as at the start and when the original
// is switched.
void PhotoViewerPage::refresh(int direction) {
    _titleLabel->setText(titleText());
    _positionLabel->setText(positionText());
    _caption->setText(captionText());
    const bool any = !_items.empty();
    static_cast<ViewerArrow*>(_previousArrow)->setAvailable(any && _index > 0);
    static_cast<ViewerArrow*>(_nextArrow)->setAvailable(any && _index < int(_items.size()) - 1);
    _stage->setNeighbours(any && _index > 0, any && _index < int(_items.size()) - 1);
    if (any) _stage->showPage(_index, slideOf(_index), direction);
    else _stage->clear();
    // Comes after the title is set, since fitTopBar(), called at its end, measures that text.
    rebuildActions();
}

void PhotoViewerPage::rebuildActions() {
    std::vector<PhotoViewerBarActions::Action> actions;
    // The button and its menu entry get the same `run`, so both do the same. The label is a
    // function and is translated each time the menu opens. QLatin1String copies nothing, so
    // labelKey must be a string literal that outlives the action.
    const auto add = [&](ui::NasIcon icon, const char* labelKey, const char* name, std::function<void()> run) {
        actions.push_back({barButton(icon, labelKey, name, run), icon, [key = QLatin1String(labelKey)] { return nas::tr(key); }, run});
    };
    // An empty viewer only closes.
    if (!_items.empty()) {
        const ViewerPhoto& item = _items[size_t(_index)];
        if (item.isVideo()) add(ui::NasIcon::playCircle, "photo.media.playVideo", "viewerPlay", [this] { play(); });
        else if (item.isLive()) add(ui::NasIcon::motionPhoto, "photo.media.playLive", "viewerPlay", [this] { play(); });
        add(ui::NasIcon::infoOutline, "photo.info.title", "viewerInfo", [this] { showInfo(); });
        add(ui::NasIcon::download, "photo.longPress.save", "viewerSave", [this] { save(); });
        // The label names what a press leads to: a page on its original offers the preview.
        const QLatin1String originalKey(_originals.contains(_index) ? "photo.preview" : "photo.original");
        const auto toggle = [this] { toggleOriginal(); };
        auto* original = new PhotoTextButton(ui::NasIcon::hd, nas::tr(originalKey), toggle, QColor(Qt::white));
        original->setObjectName(QStringLiteral("viewerOriginal"));
        actions.push_back({original, ui::NasIcon::hd, [originalKey] { return nas::tr(originalKey); }, toggle});
        add(ui::NasIcon::photoLibrary, "photo.similar.title", "viewerSimilar", [this] { openSimilar(); });
    }
    // The close button is passed apart from the others and so does not fold into the menu.
    _actions->setActions(std::move(actions), barButton(ui::NasIcon::close, "common.close", "viewerClose", [this] { closeViewer(); }));
    fitTopBar();
}

void PhotoViewerPage::fitTopBar() {
    // The title first, up to a file name's usual length: the actions take what is left, at least the "more" and close
    // buttons, and fold the others into the "more" menu.
    constexpr int kTitleRoom = 240;
    const QFontMetrics metrics = _titleLabel->fontMetrics();
    const int title = std::min(kTitleRoom, metrics.horizontalAdvance(_titleLabel->text()) + 1);
    const QHBoxLayout* bar = static_cast<QHBoxLayout*>(_topBar->layout());
    // Finds the back button by the name the constructor gives it; the two strings must change
    // together.
    const int back = _topBar->findChild<QWidget*>(QStringLiteral("viewerBack"))->sizeHint().width();
    // For a bar 360 wide, a back button of 40 and a title of 300: 360 - 8 - 8 - 40 - 2 * 4 - 240
    // leaves 56. If "more" and close need 82, the actions get 82 and the title shrinks to 214.
    const int room = _topBar->contentsRect().width() - bar->contentsMargins().left() - bar->contentsMargins().right() - back - 2 * bar->spacing() - title;
    // A single action narrower than the "more" button makes fullWidth() smaller than leastWidth();
    // the std::max keeps the upper bound from falling below the lower one, as std::clamp requires.
    _actions->setFixedWidth(std::clamp(room, _actions->leastWidth(), std::max(_actions->leastWidth(), _actions->fullWidth())));
}

// Asks for the pages on both sides with the address, headers and width that the stage will use for
// their previews, so the three have to match slideOf(). The callback is empty because nothing is
// drawn yet. The tickets are held until the next move replaces them; on the first page just the
// following one is requested.
void PhotoViewerPage::precacheNeighbors() {
    _precache.clear();
    ui::NasImageLoader& loader = _context.loader();
    for (const int i : {_index - 1, _index + 1}) {
        if (i < 0 || i >= int(_items.size())) continue;
        // The preview only: originals load when their page asks for them.
        if (auto ticket = loader.load(QUrl(previewOf(i)), _context.authHeaders(), kPreviewSize, [](const QImage&) {})) _precache.push_back(ticket);
    }
}

// A video is addressed by its path, the clip of a live photo by the item's id. Stills return
// early. An unknown side of a video's size is written as "?", as in 1920×?.
void PhotoViewerPage::play() {
    if (_items.empty()) return;
    const ViewerPhoto item = _items[size_t(_index)];
    if (!item.isVideo() && !item.isLive()) return;
    PhotoVideoPage::Params params;
    params.title = item.fileName();
    if (item.isVideo()) {
        params.url = _context.media().file(item.path);
        const QString w = item.width ? QString::number(*item.width) : QStringLiteral("?");
        const QString h = item.height ? QString::number(*item.height) : QStringLiteral("?");
        params.subtitle = ui::formatDurationMs(item.durationMs.value_or(0)) + kDot + w + kTimes + h;
    } else {
        params.url = _context.media().livePhoto(item.id);
        params.subtitle = nas::tr(QStringLiteral("photo.media.live"));
    }
    openFullWindowPage(this, new PhotoVideoPage(_context, std::move(params)));
}

void PhotoViewerPage::showInfo() {
    if (!_items.empty()) runDetached(loadInfo(_items[size_t(_index)]));
}

// The item comes by value because the coroutine runs on after showInfo() has returned, and a
// reference into _items would dangle if the page closed meanwhile. The shared client pointer stays
// alive across the wait in the same way.
QCoro::Task<void> PhotoViewerPage::loadInfo(ViewerPhoto item) {
    QPointer<PhotoViewerPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await client->photoExif(item.id);
    } catch (...) {
        failure = std::current_exception();
    }
    // From the co_await on, `this` may be gone, so the pointer is tested before any member or the
    // sheet is touched.
    if (!self) co_return;
    std::optional<std::vector<PhotoInfoRow>> rows;
    if (answer) rows = photoInfoRows(*answer);
    // The sheet opens in both cases, with the rows or with the failure.
    PhotoInfoSheet::openOver(this, std::move(rows), failure);
}

void PhotoViewerPage::save() {
    if (!_items.empty()) runDetached(saveItem(_items[size_t(_index)]));
}

// Takes a copy of the item for the same reason as loadInfo(). The snack host is looked up before
// the wait and held weakly. If the page has closed by the end, no message is shown.
QCoro::Task<void> PhotoViewerPage::saveItem(ViewerPhoto item) {
    QPointer<PhotoViewerPage> self(this);
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    std::optional<QString> saved;
    std::exception_ptr failure;
    const QUrl url(_context.media().file(item.path));
    const QString name = item.fileName();
    try {
        // The task is made before the co_await (see the note in core/audio_focus.h on GCC 12 and temporaries).
        QCoro::Task<std::optional<QString>> saving = PhotoDownload::save(this, *_context.session, name, url);
        saved = co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // A save that ends without a path and without an exception stays silent.
    if (failure) ui::NasSnack::showOn(host, LiveText::withFailure(QStringLiteral("photo.longPress.saveFailed"), failure));
    else if (saved) ui::NasSnack::showOn(host, ui::translated(QStringLiteral("photo.longPress.saved"), {{QStringLiteral("path"), *saved}}));
}

void PhotoViewerPage::openSimilar() {
    if (_items.empty()) return;
    const ViewerPhoto& item = _items[size_t(_index)];
    openPhotoSimilarPage(this, *_context.session, item.id, item.fileName());
}

// The targets are not checked here, since go() ignores those outside the list: on an empty list
// End asks for -1 and Home for 0, and neither does anything. Other keys go on to QWidget.
void PhotoViewerPage::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left: go(_index - 1); return;
    case Qt::Key_Right: go(_index + 1); return;
    case Qt::Key_Home: go(0); return;
    case Qt::Key_End: go(int(_items.size()) - 1); return;
    case Qt::Key_Escape: closeViewer(); return;
    default: QWidget::keyPressEvent(event);
    }
}

// In a body of 800 by 600 the next arrow starts at x 736, and the caption at y 570 with a width of
// 768. The 64 equals the fixed width set in ViewerArrow. The raise() calls keep the arrows and the
// caption above the stage, which fills the body.
void PhotoViewerPage::placeOverlays() {
    const QRect area = _body->rect();
    _stage->setGeometry(area);
    _previousArrow->setGeometry(0, 0, 64, area.height());
    _nextArrow->setGeometry(area.width() - 64, 0, 64, area.height());
    _caption->setGeometry(16, area.height() - 30, std::max(0, area.width() - 32), 22);
    _previousArrow->raise();
    _nextArrow->raise();
    _caption->raise();
}

// Watches the two containers and consumes nothing. Their rect() already has the new size when the
// resize event arrives.
bool PhotoViewerPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _body && event->type() == QEvent::Resize) placeOverlays();
    if (watched == _topBar && event->type() == QEvent::Resize) fitTopBar();
    return QWidget::eventFilter(watched, event);
}

void PhotoViewerPage::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

void PhotoViewerPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeOverlays();
    // Takes the keyboard on showing, so that the arrow keys and Escape work without a click first.
    setFocus();
}

// The index may lie outside the list; the constructor brings it into range.
void openPhotoViewer(QWidget* context, PhotoContext photoContext, int index, std::vector<ViewerPhoto> photos, std::optional<QString> title) {
    if (photos.empty()) return;
    PhotoViewerPage::Params params;
    params.photos = std::move(photos);
    params.initialIndex = index;
    params.title = std::move(title);
    openFullWindowPage(context, new PhotoViewerPage(photoContext, std::move(params)));
}

}  // namespace nas

#include "moc_photo_viewer_page.cpp"

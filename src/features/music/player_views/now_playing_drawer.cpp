/*
 * Shows the play queue over the caller's window and plays the row that is clicked. The model reads
 * the playlist straight from the service and fetches covers while rows are painted, the delegate
 * draws the rows, and the drawer widget holds the panel, the list and the slide animation. The
 * three static openers go through openList, which shows the widget and then waits for closed. The
 * close button, a press beside the panel, Escape and a played entry all end in close().
 */
#include "features/music/player_views/now_playing_drawer.h"

#include "core/api_session.h"
#include "core/signal_or_gone.h"
#include "features/music/player_views/dock/music_cover_picture.h"
#include "features/music/shell/common/music_list_rules.h"
#include "features/music/shell/compat/music_session.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace nas::music {
namespace {

constexpr int kRowHeight = 58;
constexpr int kCoverSize = 42;
// Upper bound for the tickets held in _loads.
constexpr size_t kCoverLoads = 64;

// Draws a whole row from the model's roles, so the list needs no widget per entry. The current
// entry is told by currentRole, not by the view's selection.
class QueueRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width can stay 0, since a top-to-bottom QListView stretches its rows to the viewport.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kRowHeight}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& colours = ui::nasTheme(option.widget).colors;
        const bool current = index.data(MusicQueueModel::currentRole).toBool();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect;
        if (current) painter->fillRect(row, ui::withOpacity(colours.primary, 0.12));
        else if (option.state & QStyle::State_MouseOver) painter->fillRect(row, ui::withOpacity(colours.onSurface, 0.05));
        // Centred in height: a 42 px cover in a 58 px row starts 8 px down.
        const QRectF cover(row.left() + 16, row.top() + (row.height() - kCoverSize) / 2.0, kCoverSize, kCoverSize);
        QPainterPath rounded;
        rounded.addRoundedRect(cover, 8, 8);
        // Paired with the restore just before the texts, so that the rounded clip applies to the
        // cover and its play mark but does not cut the text.
        painter->save();
        painter->setClipPath(rounded);
        const QImage image = index.data(MusicQueueModel::coverRole).value<QImage>();
        // Fills the square without distortion; the clip cuts what hangs over. A 120 x 60 image
        // becomes 84 x 42 and loses 21 px on the left and on the right.
        const QSizeF scaled = QSizeF(image.size()).scaled(cover.size(), Qt::KeepAspectRatioByExpanding);
        painter->drawImage(QRectF(cover.center().x() - scaled.width() / 2, cover.center().y() - scaled.height() / 2, scaled.width(), scaled.height()),
                           image);
        if (current) {
            painter->fillRect(cover, ui::withOpacity(Qt::black, 0.35));
            ui::paintIcon(*painter, ui::NasIcon::playArrow, QRectF(cover.center() - QPointF(11, 11), QSizeF(22, 22)), Qt::white);
        }
        painter->restore();
        const int textLeft = int(cover.right()) + 12;
        // Taking 9 px off the top and bottom of a 58 px row leaves 40 px, 20 for the title and 20
        // for the subtitle.
        const QRect texts(textLeft, row.top() + 9, row.right() - textLeft - 16, row.height() - 18);
        QFont title = option.font;
        title.setPixelSize(14);
        if (current) title.setWeight(QFont::DemiBold);
        painter->setFont(title);
        painter->setPen(current ? colours.primary : colours.onSurface);
        const QRect titleBox(texts.left(), texts.top(), texts.width(), texts.height() / 2);
        painter->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(title).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleBox.width()));
        QFont small = option.font;
        small.setPixelSize(12);
        painter->setFont(small);
        painter->setPen(ui::withOpacity(colours.onSurface, 0.6));
        const QRect subBox(texts.left(), titleBox.bottom(), texts.width(), texts.height() / 2);
        painter->drawText(subBox, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(small).elidedText(index.data(MusicQueueModel::subtitleRole).toString(), Qt::ElideRight, subBox.width()));
        painter->restore();
    }
};

}  // namespace

MusicQueueModel::MusicQueueModel(MusicPlayServiceController& service, MusicCoverResolver coverUrl, QObject* parent)
    : QAbstractListModel(parent), _service(&service), _coverUrl(std::move(coverUrl)), _current(service.currentIndex()) {
    // The current index is read again inside the reset, so that views never combine the new rows
    // with the old highlight.
    connect(&service, &MusicPlayServiceController::playlistChanged, this, [this] {
        beginResetModel();
        _current = _service ? _service->currentIndex() : -1;
        endResetModel();
    });
    connect(&service, &MusicPlayServiceController::currentIndexChanged, this, [this](int index) {
        const int old = _current;
        _current = index;
        // Only the row that loses the highlight and the one that gains it are repainted. Both are
        // range checked, because -1 stands for no entry and the old index may lie past the end of
        // the list.
        for (const int row : {old, index})
            if (row >= 0 && row < rowCount()) emit dataChanged(this->index(row), this->index(row));
    });
}

// A valid parent has no children, as a flat list requires. Once the service is gone the count is
// 0, so views find no rows left to ask for.
int MusicQueueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !_service ? 0 : int(_service->playlist().size());
}

QVariant MusicQueueModel::data(const QModelIndex& index, int role) const {
    // This check also covers _coverOf, which uses the service and the row without testing them
    // again.
    if (!_service || index.row() < 0 || index.row() >= rowCount()) return {};
    const MusicListItem& item = _service->playlist()[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return item.filename.trimmed();
    case subtitleRole: return item.artist.trimmed();
    case currentRole: return index.row() == _current;
    case coverRole: return _coverOf(index.row());
    default: return {};
    }
}

// Answers at once and never waits for the network: first the cache, then the default picture while
// a load is under way. When the image arrives, dataChanged makes the view ask again, and this time
// the cache has it.
QImage MusicQueueModel::_coverOf(int row) const {
    const QString url = _coverUrl ? _coverUrl(_service->playlist()[size_t(row)], 120) : QString();
    if (url.isEmpty()) return musicAssetImage(kMusicDefaultCover);
    const auto found = _covers.constFind(url);
    // A cached null image counts as an answer too: the row shows the default cover and the url is
    // not requested again.
    if (found != _covers.constEnd()) return found->isNull() ? musicAssetImage(kMusicDefaultCover) : *found;
    // A row may be painted many times while its cover is loading; looking the url up in _loads
    // keeps that to one request. A url pushed out of _loads before its image came is in neither
    // container, so its next paint asks anew.
    const bool asked = std::any_of(_loads.begin(), _loads.end(), [&](const auto& load) { return load.first == url; });
    if (!asked) {
        // data() is const, but the arriving image has to emit dataChanged, which is not; hence the
        // cast.
        auto* self = const_cast<MusicQueueModel*>(this);
        auto ticket = ui::NasImageLoader::shared().load(QUrl(url), musicSession().authHeaders(), 120, [self, url](const QImage& image) {
            self->_covers.insert(url, image);
            // Several rows can share a url, and rows may have moved since the request, so the
            // whole range is told, for the cover role alone.
            if (self->rowCount() > 0) emit self->dataChanged(self->index(0), self->index(self->rowCount() - 1), {coverRole});
        });
        // Only the latest loads stay alive: rows scrolled far away give theirs up.
        _loads.emplace_back(url, std::move(ticket));
        // The new load is already in the list here, so the 65th entry drops the oldest one.
        if (_loads.size() > kCoverLoads) _loads.pop_front();
    }
    return musicAssetImage(kMusicDefaultCover);
}

// The parent is the caller's window, not context, so that the dimmed area can cover all of it.
// context only tells _place which box the drawer belongs to, and is held weakly as it may go
// first.
MusicPlayCtrlFullScreenPlaylistDrawer::MusicPlayCtrlFullScreenPlaylistDrawer(Kind kind, QWidget* context, MusicPlayServiceController& service,
                                                                             MusicCoverResolver coverUrl)
    : QWidget(context->window()), _kind(kind), _context(context), _service(&service), _slide(new QVariantAnimation(this)) {
    setObjectName(kind == Kind::drawer ? QStringLiteral("musicNowPlayingDrawer") : QStringLiteral("musicNowPlayingSheet"));
    // Without a focus policy and the setFocus in openList, keyPressEvent would not see Escape.
    setFocusPolicy(Qt::StrongFocus);
    _panel = new QWidget(this);
    _panel->setObjectName(QStringLiteral("musicNowPlayingPanel"));
    _panel->setAutoFillBackground(true);
    ui::followPaletteColor(_panel, QPalette::Window, [](const ui::NasTheme& theme) { return theme.colors.surface; });
    auto* column = new QVBoxLayout(_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 0, 8, 0);
    auto* title = ui::kept(new QLabel, textOf("player_playlist"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* closeButton = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::close, {}, QString(), [this] { close(); }), ui::translated("common.close"));
    closeButton->setObjectName(QStringLiteral("musicNowPlayingClose"));
    barRow->addWidget(title, 1);
    barRow->addWidget(closeButton);
    column->addWidget(bar);
    _list = new QListView;
    _list->setObjectName(QStringLiteral("musicNowPlayingList"));
    _list->setFrameShape(QFrame::NoFrame);
    // Holds because the delegate gives every row the same height; the view can then skip measuring
    // each one. Rows of varying height would need this switched off.
    _list->setUniformItemSizes(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setMouseTracking(true);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setModel(new MusicQueueModel(service, std::move(coverUrl), _list));
    _list->setItemDelegate(new QueueRowDelegate(_list));
    _list->viewport()->setAutoFillBackground(false);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { runDetached(_playAt(index.row())); });
    column->addWidget(_list, 1);
    _slide->setDuration(220);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this] { _place(); });
    // A child is not told when its parent is resized, so the window is watched and eventFilter
    // places the overlay anew.
    parentWidget()->installEventFilter(this);
    // It slides in from beyond the edge.
    _slide->setStartValue(0.0);
    _slide->setEndValue(1.0);
    _slide->start();
    // Sets the geometry before the first paint instead of waiting for an animation tick; the slide
    // has just started at 0, so the panel begins beyond the edge.
    _place();
    // Once laid out, the current entry is brought into sight.
    QTimer::singleShot(0, this, [this] {
        if (_service && _service->currentIndex() >= 0)
            _list->scrollTo(_list->model()->index(_service->currentIndex(), 0), QAbstractItemView::PositionAtCenter);
    });
}

// A 400 px box gives a drawer of 368 px; from 566 px upwards the limit of 520 holds.
int MusicPlayCtrlFullScreenPlaylistDrawer::drawerWidth(int boxWidth) { return int(std::min(0.92 * boxWidth, 520.0)); }

// The window's own height has the last word over the 380 px minimum: 800 gives 688, 400 gives 380
// instead of 344, and 300 gives 300.
int MusicPlayCtrlFullScreenPlaylistDrawer::sheetHeight(int windowHeight) {
    return std::min(windowHeight, std::max(380, int(std::lround(0.86 * windowHeight))));
}

// Works everything out afresh from the window, the context and the slide, so animation ticks and
// resizes can call it in any order. After close() it does nothing, as the widget is on its way out
// of the window.
void MusicPlayCtrlFullScreenPlaylistDrawer::_place() {
    QWidget* window = parentWidget();
    if (!window || _closing) return;
    setGeometry(window->rect());
    const double shown = _slide->state() == QAbstractAnimation::Running ? _slide->currentValue().toDouble() : (_closing ? 0.0 : 1.0);
    if (_kind == Kind::drawer) {
        // The drawer covers the caller's box, at its right edge.
        QRect box = window->rect();
        // The box is brought into window coordinates and cut to the window, so a context that
        // reaches outside cannot push the drawer out of sight.
        if (_context && _context != window) box = QRect(_context->mapTo(window, QPoint(0, 0)), _context->size()).intersected(window->rect());
        const int w = drawerWidth(box.width());
        // QRect::right() is one less than left plus width, hence the + 1. For a 400 px box at x 0
        // the width is 368: the panel starts at x 400 with shown at 0 and rests at 32 with shown
        // at 1.
        _panel->setGeometry(box.right() + 1 - w + int((1 - shown) * w), box.top(), w, box.height());
    } else {
        const int h = sheetHeight(height());
        _panel->setGeometry(0, height() - h + int((1 - shown) * h), width(), h);
    }
}

void MusicPlayCtrlFullScreenPlaylistDrawer::close() {
    if (_closing) return;
    // Set before closed is emitted, so a slot that calls close() again returns at once. The signal
    // goes out before the widget is discarded, because openList is waiting for it.
    _closing = true;
    _slide->stop();
    emit closed();
    // Out of the window at once (nothing finds or shows it any more), deleted later: a row of it may be the caller.
    ui::discardWidget(this);
}

QCoro::Task<void> MusicPlayCtrlFullScreenPlaylistDrawer::_playAt(int row) {
    if (!_service) co_return;
    // The list can be closed and deleted while playAt is awaited. After the wait, members may be
    // touched only if this pointer still holds.
    const QPointer<MusicPlayCtrlFullScreenPlaylistDrawer> alive = this;
    QCoro::Task<void> playing = _service->playAt(row);
    co_await std::move(playing);
    if (alive) close();
}

void MusicPlayCtrlFullScreenPlaylistDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ui::withOpacity(Qt::black, 0.35));
}

// A press that no child accepts ends up here.
void MusicPlayCtrlFullScreenPlaylistDrawer::mousePressEvent(QMouseEvent*) { close(); }

void MusicPlayCtrlFullScreenPlaylistDrawer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return close();
    QWidget::keyPressEvent(event);
}

bool MusicPlayCtrlFullScreenPlaylistDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) _place();
    // The window still has to handle its own events, so nothing is held back.
    return false;
}

namespace {

QCoro::Task<void> openList(MusicPlayCtrlFullScreenPlaylistDrawer::Kind kind, QWidget* context, MusicPlayServiceController& service,
                           MusicCoverResolver coverUrl) {
    // Checked before construction, because the constructor takes the window from context and makes
    // it the parent.
    if (!context || !context->window()) co_return;
    auto* list = new MusicPlayCtrlFullScreenPlaylistDrawer(kind, context, service, std::move(coverUrl));
    // The static show of this class hides QWidget::show, so the call has to name the base.
    list->QWidget::show();
    list->raise();
    list->setFocus();
    // The returned task stays open as long as the list does, so a caller can await it and carry on
    // after closing.
    QCoro::Task<SignalOutcome<>> closing = signalOrGone(list, &MusicPlayCtrlFullScreenPlaylistDrawer::closed);
    co_await std::move(closing);
}

}  // namespace

QCoro::Task<void> MusicPlayCtrlFullScreenPlaylistDrawer::show(QWidget* context, MusicPlayServiceController& service, MusicCoverResolver coverUrl) {
    return openList(Kind::drawer, context, service, std::move(coverUrl));
}

QCoro::Task<void> MusicPlayCtrlFullScreenPlaylistDrawer::showBottomSheet(QWidget* context, MusicPlayServiceController& service,
                                                                         MusicCoverResolver coverUrl) {
    return openList(Kind::sheet, context, service, std::move(coverUrl));
}

QCoro::Task<void> MusicPlayCtrlFullScreenPlaylistDrawer::showFor(QWidget* context, MusicPlayServiceController& service, MusicCoverResolver coverUrl) {
    // A null context counts as not a phone and goes on to openList, which returns without opening
    // anything.
    const bool phone = context && context->window() && context->window()->width() < 600;
    return openList(phone ? Kind::sheet : Kind::drawer, context, service, std::move(coverUrl));
}

}  // namespace nas::music

#include "moc_now_playing_drawer.cpp"

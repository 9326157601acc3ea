/*
 * Shows a line-timed lyric as rows of equal height and keeps the active line in view. The
 * controller supplies both: a new lyric goes through _syncModel() into the row model, a new active
 * line repaints the view and scrolls to it, and a tapped row goes back to the controller as a
 * seek. _lastScrolledIndex holds the row last scrolled to, so that the same line is not scrolled
 * to twice in a row.
 */
#include "features/music/player_views/lyric_view.h"

#include "features/music/player_views/lyric_text.h"

#include <QPainter>
#include <QTimer>

namespace nas::music {

void LyricLinesModel::setLyric(std::shared_ptr<const LyricModel> lyric) {
    beginResetModel();
    _lyric = std::move(lyric);
    endResetModel();
}

// Null without a lyric or for a row outside it. The pointer reaches into the shared lyric, so do
// not keep it past the next setLyric().
const LyricLine* LyricLinesModel::line(int row) const {
    if (!_lyric || row < 0 || row >= int(_lyric->lines.size())) return nullptr;
    return &_lyric->lines[size_t(row)];
}

int LyricLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !_lyric ? 0 : int(_lyric->lines.size());
}

QVariant LyricLinesModel::data(const QModelIndex& index, int role) const {
    const LyricLine* l = line(index.row());
    if (!l) return {};
    switch (role) {
    case Qt::DisplayRole: return l->text;
    case translationRole: return l->hasTranslation() ? QVariant(*l->translation) : QVariant();
    case timeRole: return QVariant::fromValue<qint64>(l->time.count());
    default: return {};
    }
}

LyricView::LyricView(LyricController* controller, LyricStyle style, QWidget* parent)
    : LyricLinesPane(parent), _style(std::move(style)), _lineHeight(lyricLineHeight(_style)) {
    setObjectName(QStringLiteral("musicLyricView"));
    setListPadding(_style.listPadding);
    setFade(_style.fade);
    setController(controller);
}

void LyricView::setController(LyricController* controller) {
    // Null is let through even when nothing was set, so that the rows of a controller that has
    // been deleted, whose QPointer is null already, can still be cleared.
    if (controller == _controller && controller) return;
    for (const auto& link : _links) disconnect(link);
    _links.clear();
    _controller = controller;
    _lastScrolledIndex = -1;
    _bind();
}

void LyricView::_bind() {
    if (_controller) {
        _links << connect(_controller, &LyricController::modelChanged, this, &LyricView::_syncModel);
        _links << connect(_controller, &LyricController::activeIndexChanged, this, [this] {
            viewport()->update();
            _scrollToActive(true);
        });
    }
    _syncModel();
    _scrollAfterLayout();
}

void LyricView::_syncModel() {
    _model.setLyric(_controller ? _controller->model() : nullptr);
    relayout();
}

void LyricView::_scrollAfterLayout() {
    // Waits for the event loop, so that the offset is worked out from the viewport's height after
    // pending layout.
    QTimer::singleShot(0, this, [this] { _scrollToActive(false); });
}

void LyricView::showEvent(QShowEvent* event) {
    LyricLinesPane::showEvent(event);
    _scrollAfterLayout();
}

int LyricView::targetOffsetFor(int index) const {
    // With rows 72 high and a viewport of 600, row 10 gives 720 + 36 - 192 = 564, and row 0 gives
    // -156.
    return int(index * _lineHeight + _lineHeight / 2.0 - viewport()->height() * 0.32);
}

void LyricView::_scrollToActive(bool animated) {
    // Leaving before the index is recorded lets showEvent() make up for a scroll missed while
    // hidden.
    if (!isVisible() || !_controller) return;
    const int index = _controller->activeIndex();
    if (index < 0 || index == _lastScrolledIndex) return;
    _lastScrolledIndex = index;
    scrollToOffset(targetOffsetFor(index), animated);
}

void LyricView::paintEvent(QPaintEvent* event) {
    // Without lines the list is empty: the view shows no notice of its own.
    if (rowCount() == 0) return;
    LyricLinesPane::paintEvent(event);
}

void LyricView::paintRow(QPainter& painter, int row, const QRect& box) const {
    const LyricLine* line = _model.line(row);
    if (!line) return;
    const bool active = _controller && row == _controller->activeIndex();
    const LyricTextStyle& textStyle = active ? _style.active : _style.normal;
    const QColor colour = textStyle.color.value_or(active ? QColor(Qt::white) : palette().color(QPalette::WindowText));
    const QRect inner = box.marginsRemoved(_style.linePadding);
    const LyricTextLines text(line->text, textStyle.font(font()), inner.width(), 2);
    LyricTextLines translation;
    if (line->hasTranslation()) translation = LyricTextLines(*line->translation, _style.translation.font(font()), inner.width(), 1);
    const qreal gap = line->hasTranslation() ? 4 : 0;
    const qreal total = text.height() + gap + translation.height();
    // Centres text and translation as one block: 44 high in an inner height of 52, it starts 4
    // below the top.
    const qreal top = inner.top() + (inner.height() - total) / 2;
    const Qt::Alignment align = _style.textAlign & Qt::AlignHCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    text.draw(painter, QRectF(inner.left(), top, inner.width(), text.height()), align, colour);
    if (line->hasTranslation()) {
        const Qt::Alignment under = _style.crossAxisCentre ? Qt::AlignHCenter : align;
        translation.draw(painter, QRectF(inner.left(), top + text.height() + gap, inner.width(), translation.height()), under,
                         _style.translation.color.value_or(colour));
    }
}

void LyricView::onRowTapped(int row) {
    if (_controller) _controller->seekToLine(row);
}

}  // namespace nas::music

#include "moc_lyric_view.cpp"

/*
 * Draws lyrics as a list of rows in which the active line has its own style and is coloured word
 * by word as the song proceeds. A new model or width measures each line in both styles; a new
 * active line merely places the rows again and scrolls to it; progress repaints the active row
 * alone. Placing, row heights and painting share _placedActive, the active index at the last
 * placement, so they agree even if the controller has already moved on.
 */
#include "features/music/player_views/dynamic_lyric_view.h"

#include "features/music/player_views/lyric_text.h"
#include "features/music/player_views/lyrics/dynamic_lyric_parser.h"
#include "nas_ui/paint/color_math.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace nas::music {
namespace {

// Counted in the measured height and again when painting; the two must agree.
constexpr int kTranslationGap = 10;

}  // namespace

MusicPlayCtrlFullScreenDynamicLyricView::MusicPlayCtrlFullScreenDynamicLyricView(LyricController* controller, LyricStyle style,
                                                                                 std::function<void(LyricTime)> onSeek, QWidget* parent)
    : LyricLinesPane(parent), _controller(controller), _style(std::move(style)), _onSeek(std::move(onSeek)) {
    setObjectName(QStringLiteral("musicDynamicLyricView"));
    setListPadding(QMargins(0, 64, 10, 20));
    if (_controller) {
        connect(_controller, &LyricController::modelChanged, this, &MusicPlayCtrlFullScreenDynamicLyricView::_newAnchors);
        connect(_controller, &LyricController::activeIndexChanged, this, &MusicPlayCtrlFullScreenDynamicLyricView::_onActiveLineChanged);
        connect(_controller, &LyricController::progressChanged, this, &MusicPlayCtrlFullScreenDynamicLyricView::_onProgress);
    }
    _newAnchors();
}

// Uses the placed index rather than the controller's, because _tops was summed with it. The row
// must lie within _heights.
int MusicPlayCtrlFullScreenDynamicLyricView::rowHeight(int row) const {
    const Measured& m = _heights[size_t(row)];
    return row == _placedActive ? m.active : m.normal;
}

void MusicPlayCtrlFullScreenDynamicLyricView::_newAnchors() {
    _model = _controller ? _controller->model() : nullptr;
    // Without the reset, a new model whose active index equals the last revealed one would not be
    // scrolled to.
    _lastRevealed = -1;
    onWidthChanged();
    _scheduleReveal();
}

// Fills _heights with one entry per line, in the model's order. A text 24.4 px high with a
// translation of 18 needs 24.4 + 10 + 18 = 52.4, rounded up to 53 so that nothing is cut off; a
// padding of 12 in all makes the row 65.
void MusicPlayCtrlFullScreenDynamicLyricView::onWidthChanged() {
    _heights.clear();
    const int width = rowWidth();
    const QFont normal = _style.normal.font(font()), active = _style.active.font(font()), translation = _style.translation.font(font());
    const int padding = _style.linePadding.top() + _style.linePadding.bottom();
    if (_model) {
        _heights.reserve(_model->lines.size());
        for (const LyricLine& line : _model->lines) {
            Measured m;
            m.normalText = LyricTextLines(line.text, normal, width);
            m.activeText = LyricTextLines(line.text, active, width);
            if (line.hasTranslation()) m.translation = LyricTextLines(line.translation->trimmed(), translation, width);
            const qreal under = line.hasTranslation() ? kTranslationGap + m.translation.height() : 0;
            m.normal = int(std::ceil(m.normalText.height() + under)) + padding;
            m.active = int(std::ceil(m.activeText.height() + under)) + padding;
            _heights.push_back(std::move(m));
        }
    }
    _placeRows();
}

void MusicPlayCtrlFullScreenDynamicLyricView::_placeRows() {
    // Must be set before the loop, since rowHeight reads it. Heights of 40, 60 and 40 give tops of
    // 0, 40 and 100.
    _placedActive = _activeIndex();
    _tops.resize(_heights.size());
    int top = 0;
    for (size_t i = 0; i < _heights.size(); ++i) {
        _tops[i] = top;
        top += rowHeight(int(i));
    }
    relayout();
}

// The rows are placed first because the scroll target depends on the new heights.
void MusicPlayCtrlFullScreenDynamicLyricView::_onActiveLineChanged() {
    _placeRows();
    _revealActiveLine();
}

void MusicPlayCtrlFullScreenDynamicLyricView::_onProgress() {
    const int active = _activeIndex();
    if (active >= 0 && active < rowCount()) viewport()->update(rowViewportRect(active));
}

void MusicPlayCtrlFullScreenDynamicLyricView::_scheduleReveal() {
    // Waits for the event loop, so that events already being handled, such as the show event, are
    // finished first. With the view as context, the call is dropped if the view is destroyed.
    QTimer::singleShot(0, this, &MusicPlayCtrlFullScreenDynamicLyricView::_revealActiveLine);
}

void MusicPlayCtrlFullScreenDynamicLyricView::showEvent(QShowEvent* event) {
    LyricLinesPane::showEvent(event);
    _scheduleReveal();
}

void MusicPlayCtrlFullScreenDynamicLyricView::_revealActiveLine() {
    const int index = _activeIndex();
    // Each active line is revealed once, so the user's own scrolling is left alone until the next
    // line. A hidden view leaves _lastRevealed as it is, and showEvent tries again.
    if (!isVisible() || index < 0 || index >= rowCount() || index == _lastRevealed) return;
    _lastRevealed = index;
    const int viewportHeight = viewport()->height();
    // Leaves 32% of the free height above the row: with a viewport of 600 and a row of 100, its
    // top goes to 0.32 * 500 = 160 px below the upper edge.
    scrollToOffset(int(rowContentTop(index) - 0.32 * (viewportHeight - rowHeight(index))), true);
}

// Gives one colour per word, in word order, which paintRow relies on. Progress 0 is the dim colour
// and 1 the bright one; the last word has no next start to pass on.
std::vector<QColor> MusicPlayCtrlFullScreenDynamicLyricView::wordColours(const LyricLine& line, LyricTime position) const {
    const QColor bright = _style.active.color.value_or(QColor(Qt::white));
    const QColor dim = ui::withOpacity(_style.active.color ? *_style.active.color : _style.normal.color.value_or(QColor(Qt::white)), 0.36);
    std::vector<QColor> colours;
    if (!line.words) return colours;
    const auto& words = *line.words;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::optional<LyricTime> next = i + 1 < words.size() ? std::optional(words[i + 1].start) : std::nullopt;
        const double t = resolveMusicPlayCtrlFullScreenDynamicLyricHighlightProgress(words[i].end, next, position, words[i].start);
        colours.push_back(ui::lerpColor(dim, bright, t));
    }
    return colours;
}

void MusicPlayCtrlFullScreenDynamicLyricView::paintRow(QPainter& painter, int row, const QRect& box) const {
    if (!_model || row >= int(_model->lines.size())) return;
    const LyricLine& line = _model->lines[size_t(row)];
    const bool active = row == _placedActive;
    const QRect inner = box.marginsRemoved(_style.linePadding);
    const LyricTextStyle& textStyle = active ? _style.active : _style.normal;
    const QFont font = textStyle.font(this->font());
    const Measured& measured = _heights[size_t(row)];
    const LyricTextLines& text = active ? measured.activeText : measured.normalText;
    painter.save();
    painter.setOpacity(active ? 1.0 : 0.9);
    if (active && line.words && !line.words->empty()) {
        const std::vector<QColor> colours = wordColours(line, _controller ? _controller->progress() : LyricTime{0});
        QList<QTextLayout::FormatRange> ranges;
        // Ranges count characters of line.text, so the words joined together must equal that text.
        // Words of 3, 2 and 4 characters start at 0, 3 and 5.
        int start = 0;
        for (size_t i = 0; i < colours.size(); ++i) {
            QTextCharFormat format;
            format.setForeground(colours[i]);
            const int length = int((*line.words)[i].text.size());
            ranges.push_back({start, length, format});
            start += length;
        }
        drawColouredText(painter, line.text, font, QRectF(inner.left(), inner.top(), inner.width(), text.height()), ranges);
    } else {
        text.draw(painter, QRectF(inner.left(), inner.top(), inner.width(), text.height()), Qt::AlignLeft,
                  textStyle.color.value_or(active ? QColor(Qt::white) : palette().color(QPalette::WindowText)));
    }
    // Ends the row's opacity here; the translation is dimmed through its own colour instead.
    painter.restore();
    if (line.hasTranslation()) {
        const QColor base = _style.translation.color.value_or(palette().color(QPalette::WindowText));
        const LyricTextLines& under = measured.translation;
        under.draw(painter, QRectF(inner.left(), inner.top() + text.height() + kTranslationGap, inner.width(), under.height()),
                   Qt::AlignLeft, active ? base : ui::withOpacity(base, 0.7));
    }
}

// Asks for a seek to the line's start and leaves the active line alone, which changes when the
// controller reports it.
void MusicPlayCtrlFullScreenDynamicLyricView::onRowTapped(int row) {
    if (_onSeek && _model && row < int(_model->lines.size())) _onSeek(_model->lines[size_t(row)].time);
}

}  // namespace nas::music

#include "moc_dynamic_lyric_view.cpp"

/*
 * Shows lyric lines in a list view that paints its rows itself and glides to a given line. The
 * model holds the lines and whether they are synced, the delegate reads both from the list
 * together with the active row and the row height, and the view turns a row number into a pixel
 * offset by arithmetic alone. Marking a row and scrolling to it are separate calls, so a caller
 * that wants both makes both. A click on a line with a time emits that time as a seek request.
 */
#include "features/music/standalone/music_lyric_list.h"

#include "features/music/standalone/music_track_actions.h"
#include "nas_ui/theme/style_scope.h"

#include <QEasingCurve>
#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVariantAnimation>

#include <algorithm>

namespace nas::music {
namespace {

constexpr int kTimeColumn = 56;

class LyricRowDelegate final : public QStyledItemDelegate {
public:
    explicit LyricRowDelegate(MusicLyricList& list) : QStyledItemDelegate(&list), _list(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, _list.lineHeight()}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const MusicLyricsLine* line = _list.lines().lineAt(index.row());
        if (!line) return;
        const auto& colors = ui::nasTheme(&_list).colors;
        // Lines that are not synced have no highlight, even when an active row is set.
        const bool active = _list.lines().synced() && index.row() == _list.activeRow();
        const QColor accent = colors.primary, quiet = colors.onSurfaceVariantOrOnSurface();
        QRectF rect = QRectF(option.rect).adjusted(12, 0, -12, 0);
        painter->save();
        if (line->timeMs) {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPixelSize(13);
            painter->setFont(mono);
            painter->setPen(active ? accent : quiet);
            painter->drawText(QRectF(rect.left(), rect.top(), kTimeColumn, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              musicClock(*line->timeMs));
            // The text starts after the time column; a line without a time keeps the full width
            // from the left edge.
            rect.setLeft(rect.left() + kTimeColumn);
        }
        QFont text(_list.font());
        text.setPixelSize(active ? 16 : 14);
        text.setWeight(active ? QFont::DemiBold : QFont::Normal);
        const bool translated = line->translation && !line->translation->isEmpty();
        const QFontMetricsF textMetrics(text);
        QFont small(_list.font());
        small.setPixelSize(12);
        const QFontMetricsF smallMetrics(small);
        // Text and translation are centred as one block with a gap of 2 between them. With heights
        // of 20 and 15 the block is 37, so in a row of 60 it starts 11.5 below the top and the
        // translation 22 further down.
        const double block = textMetrics.height() + (translated ? smallMetrics.height() + 2 : 0);
        double top = rect.top() + (rect.height() - block) / 2;
        painter->setFont(text);
        painter->setPen(active ? accent : quiet);
        painter->drawText(QRectF(rect.left(), top, rect.width(), textMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          textMetrics.elidedText(line->text, Qt::ElideRight, rect.width()));
        if (translated) {
            top += textMetrics.height() + 2;
            painter->setFont(small);
            // The pen is still the one set for the text, so the translation is highlighted along
            // with its line.
            painter->drawText(QRectF(rect.left(), top, rect.width(), smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              smallMetrics.elidedText(*line->translation, Qt::ElideRight, rect.width()));
        }
        painter->restore();
    }

private:
    MusicLyricList& _list;
};

}  // namespace

int MusicLyricRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_lines.size()); }

const MusicLyricsLine* MusicLyricRowsModel::lineAt(int row) const {
    // The sign is tested before the cast, as -1 would become a huge index. The pointer holds until
    // the next setLines().
    return row >= 0 && std::size_t(row) < _lines.size() ? &_lines[std::size_t(row)] : nullptr;
}

QVariant MusicLyricRowsModel::data(const QModelIndex& index, int role) const {
    const MusicLyricsLine* line = lineAt(index.row());
    if (!line || role != Qt::DisplayRole) return {};
    return line->text;
}

void MusicLyricRowsModel::setLines(std::vector<MusicLyricsLine> lines, bool synced) {
    beginResetModel();
    _lines = std::move(lines);
    _synced = synced;
    endResetModel();
}

MusicLyricList::MusicLyricList(QWidget* parent)
    : QListView(parent), _model(new MusicLyricRowsModel(this)), _scroll(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("musicLyricList"));
    setModel(_model);
    setItemDelegate(new LyricRowDelegate(*this));
    // The view may take one row's size for all rows, which holds because sizeHint() gives each row
    // the same height.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The scroll bar then counts pixels, the unit offsetFor() returns; counted in items, the
    // animation would land on the wrong row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    _scroll->setDuration(250);
    _scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        const MusicLyricsLine* line = _model->lineAt(index.row());
        if (line && line->timeMs) emit seekRequested(*line->timeMs);
    });
}

void MusicLyricList::setLineHeight(int height) {
    if (height == _lineHeight) return;
    _lineHeight = height;
    // The view keeps the row sizes it has laid out, so a new height needs a new layout.
    scheduleDelayedItemsLayout();
}

void MusicLyricList::setActiveRow(int row) {
    if (row == _active) return;
    _active = row;
    // Both the old and the new active row change their look. The row height does not depend on
    // being active, so a repaint is enough.
    viewport()->update();
}

int MusicLyricList::offsetFor(int i) const {
    const int h = _lineHeight;
    // The row's middle goes to the viewport's middle. With rows of 44 and a viewport of 400, row
    // 10 gives 440 - 200 + 22 = 262, and row 2 gives -90, which is clamped to 0.
    const int target = i * h - viewport()->height() / 2 + h / 2;
    // A list shorter than the viewport has a maximum of 0 and so stays at the top.
    const int maximum = std::max(0, _model->rowCount() * h - viewport()->height());
    return std::clamp(target, 0, maximum);
}

void MusicLyricList::scrollToActive(int i) {
    if (i < 0 || !isVisible()) return;
    _scroll->stop();
    // Starts from where the bar stands now, so a call during a running animation or after
    // scrolling by hand continues without a jump.
    _scroll->setStartValue(verticalScrollBar()->value());
    _scroll->setEndValue(offsetFor(i));
    _scroll->start();
}

}  // namespace nas::music

#include "moc_music_lyric_list.cpp"

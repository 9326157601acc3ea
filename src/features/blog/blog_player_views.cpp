/*
 * Draws the player twice, as a thin bar and as a full page, both reading the same `BlogPlayer`.
 * Its `changed` signal leads to `redraw`, which renews the texts and the error, while the frequent
 * `positionMoved` leads only to `redrawTimes`. Buttons start the player's coroutines detached, and
 * their effect comes back through those signals. The one playback value kept here is the page's
 * `_dragValue`, the place under the user's finger, which overrides the player's position until
 * `finishDrag` turns it into a seek.
 */
#include "features/blog/blog_player_views.h"

#include "features/blog/blog_format.h"
#include "features/blog/blog_player.h"
#include "features/blog/blog_play_button.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSlider>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace nas::blog {
namespace {


// Both views take their times from here, so the bar and the page show the same numbers for the
// same state.
PlayerTimes timesOf(const BlogPlayer& p) { return playerTimes(p.durationMs(), p.positionMs(), p.episode()); }

QString positionOf(const BlogPlayer& p) {
    // The index counts from 0 and the text from 1: index 2 in a queue of 5 reads "3 / 5".
    return QStringLiteral("%1 / %2").arg(QString::number(p.index() + 1), QString::number(p.queue().size()));
}

ui::NasIconButton* iconButton(ui::NasIcon icon, const char* tooltipKey, std::function<void()> onPressed, int box = 36, int iconSize = 22) {
    // A radius of half the box makes the button's ground a circle: 18 for the default box of 36.
    return new ui::NasIconButton(icon, {.box = box, .iconSize = iconSize, .radius = box / 2.0}, nas::tr(QString::fromLatin1(tooltipKey)),
                                 std::move(onPressed));
}

// A square with rounded corners in a diagonal gradient, with the podcast glyph, as large as the room the title and
// the controls leave below it: they stay in view without scrolling in a window of any height that has room for them.
class BlogCover : public QWidget {
public:
    BlogCover() {
        setObjectName(QStringLiteral("blogPlayerCover"));
        // The cover shrinks no further than this; in a lower window the page's scroll area takes
        // over.
        setMinimumSize(160, 160);
        // Expanding in height too, so the cover takes up the room that the texts and controls
        // leave in the column.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& c = ui::nasTheme(this).colors;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int side = std::min(width(), height());
        // The largest square that fits, centred: a widget of 400 by 300 gives a side of 300 that
        // starts at x 50 and y 0.
        const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, c.primary);
        g.setColorAt(1, c.tertiaryResolved());
        QPainterPath path;
        path.addRoundedRect(box, 16, 16);
        p.fillPath(path, g);
        // The glyph keeps its 96 pixels whatever the cover's size; stepping back half of that, 48,
        // from the centre puts it in the middle.
        ui::paintIcon(p, ui::NasIcon::podcasts, QRectF(box.center() - QPointF(48, 48), QSizeF(96, 96)), c.onPrimary);
    }
};

}  // namespace

BlogThinBar::BlogThinBar(double value, int height, QWidget* parent) : QWidget(parent), _value(value) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BlogThinBar::setValue(double value) {
    // Position reports come often, and one that leaves the fraction as it was costs no repaint.
    if (value == _value) return;
    _value = value;
    update();
}

void BlogThinBar::paintEvent(QPaintEvent*) {
    const auto& c = ui::nasTheme(this).colors;
    QPainter p(this);
    p.fillRect(rect(), c.surfaceContainerHighestOrSurface());
    // Clamped here and not in `setValue`, so a fraction outside 0 to 1 is stored but never drawn
    // past the ends. A value of 0.25 on a bar 400 wide fills 100.
    p.fillRect(QRectF(0, 0, width() * std::clamp(_value, 0.0, 1.0), height()), c.primary);
}

BlogPlayerBar::BlogPlayerBar(BlogPlayer& player, std::function<void()> openPlayer, QWidget* parent)
    : QWidget(parent), _player(player), _openPlayer(std::move(openPlayer)) {
    setObjectName(QStringLiteral("blogPlayerBar"));
    // A snack (a failed preview, a deleted episode) stands above the bar, not over its controls.
    ui::NasSnackHost::keepAbove(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(4);
    _bar = new BlogThinBar(0, 3);
    column->addWidget(_bar);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addSpacing(4);
    row->addWidget(iconButton(ui::NasIcon::skipPrevious, "blog.player.prev", [this] { runDetached(_player.prev()); }));
    _play = new BlogPlayButton(player, BlogPlayButton::Style::bar);
    row->addWidget(_play);
    row->addWidget(iconButton(ui::NasIcon::skipNext, "blog.player.next", [this] { runDetached(_player.next()); }));
    row->addSpacing(4);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    _title = ui::makeLabel({}, 14, QFont::DemiBold, ui::NasTextColor::onSurface());
    _title->setObjectName(QStringLiteral("blogBarTitle"));
    _times = ui::makeLabel({}, 12, QFont::Normal, ui::NasTextColor::secondary());
    _times->setObjectName(QStringLiteral("blogBarTimes"));
    // The error is a line of its own under the title and the times, as wide as they are: a longer message wraps
    // onto more lines (it never widens the bar); its tool tip has it too.
    _error = ui::makeLabel({}, 12, QFont::Normal, ui::NasTextColor::danger());
    _error->setObjectName(QStringLiteral("blogBarError"));
    _error->setWrapping(true);
    QSizePolicy errorPolicy = _error->sizePolicy();
    errorPolicy.setHorizontalPolicy(QSizePolicy::Ignored);
    _error->setSizePolicy(errorPolicy);
    text->addWidget(_title);
    text->addWidget(_times);
    text->addWidget(_error);
    row->addLayout(text, 1);
    auto* queue = iconButton(ui::NasIcon::queueMusic, "blog.queue.title", [this] { runDetached(showBlogQueueSheet(this, _player)); });
    queue->setObjectName(QStringLiteral("blogBarQueue"));
    row->addWidget(queue);
    column->addLayout(row);
    connect(&player, &BlogPlayer::changed, this, &BlogPlayerBar::redraw);
    connect(&player, &BlogPlayer::positionMoved, this, &BlogPlayerBar::redrawTimes);
    // The player emits nothing when the language changes, yet its error text is made in the
    // language of the moment, so the bar has to ask for it again.
    ui::onLanguageChange(this, [this] { redraw(); });
    // Also decides whether the bar shows at all: without an episode it starts hidden.
    redraw();
}

QString BlogPlayerBar::timeLine() const { return _times->text(); }

void BlogPlayerBar::redraw() {
    const BlogEpisodeItem* e = _player.episode();
    // The bar is there only while the queue has a current episode; its old texts may stay, as
    // nobody sees them until the next redraw replaces them.
    setVisible(e != nullptr);
    if (!e) return;
    _title->setText(e->title);
    const std::optional<QString> error = _player.error();
    // Hidden when there is no error, so the layout gives the line no room and the bar keeps its
    // lower height.
    _error->setVisible(error.has_value());
    _error->setText(error.value_or(QString()));
    ui::setPlainToolTip(_error, error.value_or(QString()));
    redrawTimes();
}

void BlogPlayerBar::redrawTimes() {
    // A position may still be reported after the queue was emptied, when there is no episode to
    // show times for.
    if (!_player.episode()) return;
    const PlayerTimes t = timesOf(_player);
    _bar->setValue(t.fraction);
    // The times come first and the place in the queue last: index 1 in a queue of 7 ends the line
    // with "2/7".
    _times->setText(QStringLiteral("%1 / %2 · %3/%4")
                        .arg(ui::formatDurationMs(t.positionMs), ui::formatDurationMs(t.totalMs), QString::number(_player.index() + 1),
                             QString::number(_player.queue().size())));
}

void BlogPlayerBar::mouseReleaseEvent(QMouseEvent* event) {
    // Counts as a click only if the button is let go inside the bar, so dragging off it cancels.
    // An empty `_openPlayer` must not be called, as `std::function` would throw.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _openPlayer) _openPlayer();
}

void BlogPlayerBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ui::nasTheme(this).colors.surfaceContainerHighestOrSurface());
}

BlogPlayerPage::BlogPlayerPage(BlogPlayer& player, std::function<void()> onBack, QWidget* parent) : QWidget(parent), _player(player) {
    setObjectName(QStringLiteral("blogPlayerPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);  // the page's ground runs up to the bar, with no strip of the window between
    auto* queueAction = iconButton(ui::NasIcon::queueMusic, "blog.queue.title", [this] { runDetached(showBlogQueueSheet(this, _player)); });
    root->addWidget(new ui::NasMobileAppBar(nas::tr("blog.player.title"), {}, std::move(onBack), {queueAction}, std::nullopt));
    // Two pages whose order of adding matters: the notice for no episode becomes index 0 and the
    // player index 1, the numbers used at the end of this constructor.
    auto* stack = new QStackedLayout;
    root->addLayout(stack, 1);

    _empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(_empty);
    auto* emptyText = new QLabel(nas::tr("blog.player.noEpisode"));
    emptyText->setObjectName(QStringLiteral("blogPlayerEmpty"));
    emptyText->setTextFormat(Qt::PlainText);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    stack->addWidget(_empty);

    auto* scroll = new QScrollArea;
    // Lets the content follow the size of the view, which is what allows the cover to grow and
    // shrink; scrolling begins when the minimum sizes no longer fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _body = new QWidget;
    _body->setMaximumWidth(520);
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addWidget(new BlogCover);
    column->addSpacing(24);
    _title = ui::makeLabel({}, 18, QFont::DemiBold, ui::NasTextColor::onSurface());
    _title->setObjectName(QStringLiteral("blogPlayerTitle"));
    _title->setAlignment(Qt::AlignCenter);
    _title->setWrapping(true);
    column->addWidget(_title);
    column->addSpacing(4);
    _facts = ui::makeLabel({}, 12, QFont::Normal, ui::NasTextColor::secondary());
    _facts->setObjectName(QStringLiteral("blogPlayerFacts"));
    _facts->setAlignment(Qt::AlignCenter);
    column->addWidget(_facts);
    // Why the episode does not play, under its title: in view with it, above the controls, however low the window.
    _error = ui::makeLabel({}, 12, QFont::Normal, ui::NasTextColor::danger());
    _error->setObjectName(QStringLiteral("blogPlayerError"));
    _error->setAlignment(Qt::AlignCenter);
    _error->setWrapping(true);
    _error->setContentsMargins(0, 8, 0, 0);
    column->addWidget(_error);
    column->addSpacing(24);
    _slider = new QSlider(Qt::Horizontal);
    _slider->setObjectName(QStringLiteral("blogPlayerSlider"));
    // Thousandths of the length and not milliseconds, so the range need not follow the episode.
    // For one of 30 minutes, a step is 1.8 seconds.
    _slider->setRange(0, 1000);
    // Qt emits this while the user drags, not for `setValue`. Moving the handle only previews the
    // time; the seek waits for the release, so the sound does not jump along with the drag.
    connect(_slider, &QSlider::sliderMoved, this, [this](int v) {
        _dragValue = v / 1000.0;
        redrawTimes();
    });
    // Pressing and releasing without moving leaves `_dragValue` empty, and the slider's own value
    // is used then.
    connect(_slider, &QSlider::sliderReleased, this, [this] { finishDrag(_dragValue.value_or(_slider->value() / 1000.0)); });
    column->addWidget(_slider);
    auto* times = new QHBoxLayout;
    times->setContentsMargins(12, 0, 12, 0);
    _position = new QLabel;
    _total = new QLabel;
    _position->setObjectName(QStringLiteral("blogPlayerPosition"));
    _total->setObjectName(QStringLiteral("blogPlayerTotal"));
    times->addWidget(_position);
    times->addStretch(1);
    times->addWidget(_total);
    column->addLayout(times);
    column->addSpacing(16);
    auto* controls = new QHBoxLayout;
    controls->addStretch(1);
    // The label is not set here: `setRate` ends with `changed`, and `redraw` writes the new speed.
    _speed = new ui::NasButton({}, ui::NasButton::Variant::text, [this] { runDetached(_player.setRate(nextSpeed(_player.rate()))); });
    _speed->setObjectName(QStringLiteral("blogPlayerSpeed"));
    controls->addWidget(_speed);
    controls->addWidget(iconButton(ui::NasIcon::skipPrevious, "blog.player.prev", [this] { runDetached(_player.prev()); }));
    controls->addSpacing(8);
    _play = new BlogPlayButton(player, BlogPlayButton::Style::page);
    controls->addWidget(_play);
    controls->addSpacing(8);
    controls->addWidget(iconButton(ui::NasIcon::skipNext, "blog.player.next", [this] { runDetached(_player.next()); }));
    _queueCount = new ui::NasButton({}, ui::NasButton::Variant::text, [this] { runDetached(showBlogQueueSheet(this, _player)); });
    _queueCount->setObjectName(QStringLiteral("blogPlayerQueueCount"));
    _queueCount->setLeadingIcon(ui::NasIcon::queueMusic, 18);
    controls->addWidget(_queueCount);
    controls->addStretch(1);
    column->addLayout(controls);
    auto* centre = new QWidget;
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->addStretch(1);
    // The large stretch gives the body nearly all the width until it reaches its maximum; on a
    // wider page the equal stretches on both sides share the rest and keep it centred.
    centreRow->addWidget(_body, 100);
    centreRow->addStretch(1);
    scroll->setWidget(centre);
    stack->addWidget(scroll);

    connect(&player, &BlogPlayer::changed, this, &BlogPlayerPage::redraw);
    connect(&player, &BlogPlayer::positionMoved, this, &BlogPlayerPage::redrawTimes);
    // Apart from `redraw`, which returns early without an episode and so could not switch to the
    // empty page.
    connect(&player, &BlogPlayer::changed, this, [this, stack] { stack->setCurrentIndex(_player.episode() ? 1 : 0); });
    ui::onLanguageChange(this, [this] { redraw(); });
    // The player may have had an episode before this page was built, and no `changed` comes for
    // that.
    stack->setCurrentIndex(player.episode() ? 1 : 0);
    redraw();
}

void BlogPlayerPage::finishDrag(double fraction) {
    const PlayerTimes t = timesOf(_player);
    // Turns the fraction back into a time with the length known now: 0.25 of 200000 ms seeks to
    // 50000.
    runDetached(_player.seek(std::llround(double(t.totalMs) * std::clamp(fraction, 0.0, 1.0))));
    // From here on the slider and the position text follow the player again.
    _dragValue.reset();
    redrawTimes();
}

void BlogPlayerPage::redraw() {
    const BlogEpisodeItem* e = _player.episode();
    // The old texts may stay, since the stack shows the empty page in that case.
    if (!e) return;
    _title->setText(e->title);
    const PlayerTimes t = timesOf(_player);
    _facts->setText(QStringList{ui::formatDateTimeSec(e->createdAt), ui::formatDurationMs(t.totalMs),
                                countedText(QStringLiteral("blog.episodes.items"), e->itemCount)}
                        .join(QStringLiteral(" · ")));
    _speed->setText(speedLabel(_player.rate()));
    _queueCount->setText(positionOf(_player));
    const std::optional<QString> error = _player.error();
    _error->setVisible(error.has_value());
    _error->setText(error.value_or(QString()));
    redrawTimes();
}

void BlogPlayerPage::redrawTimes() {
    const PlayerTimes t = timesOf(_player);
    // With no known length there is nothing to seek in, as any fraction of 0 would lead to the
    // start.
    _slider->setEnabled(t.totalMs >= 1);
    // While the user holds the handle, the player's reports must not pull it away; the texts below
    // are still renewed.
    if (!_slider->isSliderDown()) {
        // `setValue` would emit `valueChanged` for a move that comes from the player and not from
        // the user.
        const QSignalBlocker quiet(_slider);
        _slider->setValue(int(std::lround(_dragValue.value_or(t.fraction) * 1000)));
    }
    // During a drag this is the time the release would seek to: half of 200000 ms shows 100000,
    // while the sound goes on at its own place.
    const qint64 shown = _dragValue ? std::llround(*_dragValue * double(t.totalMs)) : t.positionMs;
    _position->setText(ui::formatDurationMs(shown));
    _total->setText(ui::formatDurationMs(t.totalMs));
}

}  // namespace nas::blog

#include "moc_blog_player_views.cpp"

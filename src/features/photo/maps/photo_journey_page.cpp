/*
 * Shows a journey as segments of dated, located points and moves through one segment's pictures by
 * hand or on a timer. load() fetches the whole journey in one answer; after that, choosing a
 * segment, stepping and playing change _segment, _index, _playing and the timer, then call
 * rebuild(). rebuild() replaces the whole page content from those fields, so no child widget has
 * to be kept in step with them. Because a click can thus remove the control that raised it, the
 * segment chips and player buttons queue their actions on the event loop.
 */
#include "features/photo/maps/photo_journey_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/maps/map_page_parts.h"
#include "features/photo/photo_panel.h"
#include "nas_core/api/client.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/narrow_heading.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

// Texts wrap: a long hint or point line must not make the page wider than a phone.
QLabel* text(QWidget* host, const QString& value, int px, bool secondary, int weight = QFont::Normal, const char* name = nullptr) {
    QLabel* label = map_parts::label(host, value, px, secondary, weight, name);
    label->setWordWrap(true);
    return label;
}

// A thin bar filled to a fraction in the primary colour.
class JourneyProgress : public QWidget {
public:
    // The value is clamped here, so painting can scale the width by it without running past the
    // track. It is set once: a new position gets a new bar from the next rebuild.
    explicit JourneyProgress(double value) : _value(std::clamp(value, 0.0, 1.0)) {
        setObjectName(QStringLiteral("journeyProgress"));
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double value() const { return _value; }

protected:
    // Paints two layers: the full width at 20% opacity as the track, then the filled part over it.
    // At a width of 200 and a value of 0.25 the fill is 50 px wide. The colours are read from the
    // theme at each paint rather than stored.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& colors = ui::nasTheme(this).colors;
        QColor track = colors.primary;
        track.setAlphaF(0.2f);
        p.setPen(Qt::NoPen);
        p.setBrush(track);
        p.drawRoundedRect(rect(), 2, 2);
        p.setBrush(colors.primary);
        p.drawRoundedRect(QRectF(0, 0, width() * _value, height()), 2, 2);
    }

private:
    double _value;
};

}  // namespace

// The slot layout must exist before load() is called: load() runs synchronously up to its first
// co_await, and by then it has already called rebuild(), which adds to the slot.
PhotoJourneyPage::PhotoJourneyPage(PhotoContext context, QWidget* parent, int stepMs) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoJourneyPage"));
    _slot = new QVBoxLayout(this);
    _slot->setContentsMargins(0, 0, 0, 0);
    _timer.setInterval(stepMs);
    connect(&_timer, &QTimer::timeout, this, &PhotoJourneyPage::tick);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    load();
}

// A load still waiting for its answer may resume after this; it finds its QPointer null and
// returns without touching the page.
PhotoJourneyPage::~PhotoJourneyPage() { _timer.stop(); }

// Points of the chosen segment, or a static empty list when there is no data or the index is out
// of range, so callers need no checks of their own. The reference points into _data and must not
// be kept across a load, which replaces _data.
const std::vector<PhotoMapJourneyPoint>& PhotoJourneyPage::points() const {
    static const std::vector<PhotoMapJourneyPoint> none;
    if (!_data || _segment < 0 || _segment >= int(_data->segments.size())) return none;
    return _data->segments[size_t(_segment)].points;
}

// Times below 1 count as unknown and give "-", so a zero does not show up as a date in 1970.
// Others are seconds since the epoch, shown in the local time zone.
QString PhotoJourneyPage::timeText(qint64 seconds) {
    if (seconds < 1) return QStringLiteral("-");
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Resets playback and shows the loading state before the request goes out. On success the position
// returns to the first point of the first segment; on failure the earlier _data stays, but
// rebuild() tests the error first and shows that instead.
QCoro::Task<void> PhotoJourneyPage::load() {
    _timer.stop();
    _loading = true;
    _error.reset();
    _playing = false;
    rebuild();
    QPointer<PhotoJourneyPage> self(this);
    // The local shared pointer keeps the client alive for the whole request, even if the page or
    // the session lets go of it meanwhile.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoMapJourneyResponse answer = co_await client->photoMapJourney();
        // The page may have been destroyed during the wait, so this test must come before any
        // member is touched. The failure path needs the same test.
        if (!self) co_return;
        _data = std::move(answer);
        _segment = 0;
        _index = 0;
    } catch (...) {
        if (!self) co_return;
        _error = std::current_exception();
    }
    _loading = false;
    rebuild();
}

// Indexes belong to one segment, so the position goes back to 0; the old one could lie past the
// end of a shorter segment.
void PhotoJourneyPage::select(int segment) {
    stop();
    _segment = segment;
    _index = 0;
    rebuild();
}

// Stepping by hand ends playback. The position stops at the ends instead of wrapping: with 5
// points, a step of 1 from index 4 stays at 4. An empty segment returns early, as the clamp would
// otherwise get an upper bound of -1.
void PhotoJourneyPage::step(int delta) {
    const int count = int(points().size());
    if (count == 0) return;
    stop();
    _index = std::clamp(_index + delta, 0, count - 1);
    rebuild();
}

// Keeps the timer and _playing in agreement but does not redraw; callers follow it with rebuild()
// so the play button changes too.
void PhotoJourneyPage::stop() {
    _timer.stop();
    _playing = false;
}

void PhotoJourneyPage::togglePlay() {
    if (_playing) {
        stop();
        rebuild();
        return;
    }
    const int count = int(points().size());
    if (count == 0) return;
    // Playing from the last point starts over: with 5 points, index 4 becomes 0. From any earlier
    // point playback goes on from where it stands.
    if (_index >= count - 1) _index = 0;
    _playing = true;
    _timer.start();
    rebuild();
}

// One timer beat. With 5 points started at index 0, four beats lead to index 4 and the fifth
// stops, so the last picture stays for a full interval before the button returns to play. The cast
// to int matters for an empty segment: 0 - 1 gives -1 and playback stops, where an unsigned size
// would wrap to a huge number.
void PhotoJourneyPage::tick() {
    if (_index < int(points().size()) - 1) ++_index;
    else stop();
    rebuild();
}

// Goes back to the first point of the current segment and leaves playback stopped.
void PhotoJourneyPage::replay() {
    stop();
    _index = 0;
    rebuild();
}

// The order of the tests decides what is shown: loading hides an old error or old data, and an
// error hides data from an earlier load. The parts in the last branch read _data directly, so they
// may be built only there, where it holds at least one segment.
void PhotoJourneyPage::rebuild() {
    QWidget* next = nullptr;
    if (_loading) {
        next = new ui::NasLoading;
    } else if (_error) {
        next = new ui::NasErrorState(*_error, [this] { load(); }, nas::tr(QStringLiteral("common.retry")));
    } else if (!_data || _data->segments.empty()) {
        next = new ui::NasEmptyState(t("photo.journey.empty"), t("photo.journey.emptyHint"), ui::NasIcon::travelExplore);
    } else {
        QVBoxLayout* layout;
        next = map_parts::cardColumn(layout);
        layout->addWidget(header());
        layout->addWidget(totals());
        layout->addWidget(segments());
        layout->addWidget(player());
        layout->addStretch(1);
    }
    // Null on the first build, when there is nothing to discard yet.
    if (_content) ui::discardWidget(_content);
    _content = next;
    _slot->addWidget(_content);
}

QWidget* PhotoJourneyPage::header() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* title = text(body, t("photo.journey.title"), 16, false, QFont::DemiBold);
    title->setObjectName(QStringLiteral("journeyTitle"));
    hideUnderNarrowAppBar(title, this);
    layout->addWidget(title);
    layout->addWidget(text(body, t("photo.journey.hint"), 12, true));
    return new PhotoPanel(QString(), body);
}

QWidget* PhotoJourneyPage::totals() const {
    auto* body = new QWidget;
    auto* flow = new ui::NasFlowLayout(8, body);
    // The key serves twice: as the name given to the value's label and as the translation key of
    // the caption below it.
    const auto figure = [&](const char* key, const QString& value) {
        // At least 128 px, wider when a long figure needs it (a distance keeps its unit).
        auto* box = new QWidget;
        box->setMinimumWidth(128);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(text(box, value, 18, false, QFont::Bold, key));
        column->addWidget(text(box, t(key), 11, true));
        flow->addWidget(box);
    };
    figure("photo.journey.points", QString::number(_data->points));
    figure("photo.journey.distance", map_parts::kilometres(_data->distanceKm) + QStringLiteral(" km"));
    figure("photo.journey.days", QString::number(_data->days));
    figure("photo.journey.segments", QString::number(_data->segments.size()));
    return new PhotoPanel(QString(), body);  // the figures name themselves under the page's heading
}

QWidget* PhotoJourneyPage::segments() {
    QHBoxLayout* layout;
    QScrollArea* chips = map_parts::tileStrip(layout, 38 + 12);
    QPointer<PhotoJourneyPage> self(this);
    // The loop index is zero-based for select() and the object name, while the visible label
    // counts from 1.
    for (int i = 0; i < int(_data->segments.size()); ++i) {
        auto* chip = new ui::NasChip(t("photo.journey.segment", {{QStringLiteral("index"), QString::number(i + 1)}}), i == _segment, [self, i](bool) {
            // Deferred: choosing rebuilds the page, chip included.
            QTimer::singleShot(0, self, [self, i] {
                if (self) self->select(i);
            });
        });
        chip->setObjectName(QStringLiteral("journeySegment%1").arg(i));
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    return new PhotoPanel(t("photo.journey.segments"), chips);
}

QWidget* PhotoJourneyPage::player() {
    // Needs at least one segment, which rebuild() has checked; with none, the clamp's upper bound
    // would be -1.
    const auto& seg = _data->segments[size_t(std::clamp(_segment, 0, int(_data->segments.size()) - 1))];
    const auto& pts = points();
    const int count = int(pts.size());
    // Null for a segment without points; the picture then falls back to a plain icon and the time
    // and position line is left out. It points into _data and is used only while the widgets are
    // being built.
    const PhotoMapJourneyPoint* current = count ? &pts[size_t(std::clamp(_index, 0, count - 1))] : nullptr;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QWidget* picture;
    if (current) {
        ui::NasCoverImage::Params params;
        params.url = _context.media().thumbnail(current->path, 1024);
        params.headers = _context.authHeaders();
        params.icon = ui::NasIcon::brokenImage;
        params.cacheWidth = 1024;
        picture = new ui::NasCoverImage(params, &_context.loader());
    } else {
        picture = new ui::NasCoverImage({.icon = ui::NasIcon::image}, &_context.loader());
    }
    picture->setObjectName(QStringLiteral("journeyPicture"));
    picture->setMinimumHeight(180);
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(picture);
    if (current) {
        column->addWidget(text(body,
                               timeText(current->takenAt) + QStringLiteral(" · ") + QString::number(current->latitude, 'f', 4) + QStringLiteral(", ") +
                                   QString::number(current->longitude, 'f', 4),
                               12, true, QFont::Normal, "journeyPointLine"));
    }
    auto* controls = new QHBoxLayout;
    const ui::NasIconButton::Look look{.box = 36, .iconSize = 22, .radius = 18};
    QPointer<PhotoJourneyPage> self(this);
    // Wraps an action so that it runs after the click handler has returned, since the action
    // rebuilds the page and discards the clicked button. With the page as the timer's context, a
    // queued action is dropped if the page is destroyed first.
    const auto later = [self](auto action) {
        return [self, action] {
            QTimer::singleShot(0, self, [self, action] {
                if (self) action(*self);
            });
        };
    };
    auto* prev = new ui::NasIconButton(ui::NasIcon::skipPrevious, look, t("photo.journey.prev"), later([](PhotoJourneyPage& p) { p.step(-1); }));
    prev->setObjectName(QStringLiteral("journeyPrev"));
    auto* play = new ui::NasIconButton(_playing ? ui::NasIcon::pause : ui::NasIcon::playArrow, look, t(_playing ? "photo.journey.pause" : "photo.journey.play"),
                                       later([](PhotoJourneyPage& p) { p.togglePlay(); }));
    play->setObjectName(QStringLiteral("journeyPlay"));
    auto* next = new ui::NasIconButton(ui::NasIcon::skipNext, look, t("photo.journey.next"), later([](PhotoJourneyPage& p) { p.step(1); }));
    next->setObjectName(QStringLiteral("journeyNext"));
    controls->addWidget(prev);
    controls->addWidget(play);
    controls->addWidget(next);
    // Counts the current point as reached: index 0 of 5 fills 0.2 and reads "1/5", and index 4
    // fills the bar. An empty segment gives an empty bar and "0/0", avoiding a division by zero.
    controls->addWidget(new JourneyProgress(count ? double(_index + 1) / count : 0.0), 1);
    controls->addWidget(text(body, QStringLiteral("%1/%2").arg(count ? _index + 1 : 0).arg(count), 12, true, QFont::Normal, "journeyPosition"));
    column->addLayout(controls);
    column->addWidget(text(body, t("photo.journey.speed", {{QStringLiteral("seconds"), QStringLiteral("2")}}), 11, true));
    column->addWidget(text(body, t("photo.journey.noMap"), 11, true));
    auto* replayButton = new ui::NasButton(t("photo.journey.replay"), ui::NasButton::Variant::text, later([](PhotoJourneyPage& p) { p.replay(); }));
    replayButton->setObjectName(QStringLiteral("journeyReplay"));
    replayButton->setLeadingIcon(ui::NasIcon::replay, 16);
    column->addWidget(replayButton, 0, Qt::AlignLeft);

    const QString title = t("photo.journey.segment", {{QStringLiteral("index"), QString::number(_segment + 1)}}) + QStringLiteral(" · ") +
                          timeText(seg.startAt) + QStringLiteral(" → ") + timeText(seg.endAt);
    auto* panel = new PhotoPanel(title, body);
    panel->setObjectName(QStringLiteral("journeyPlayer"));
    return panel;
}

}  // namespace nas

#include "moc_photo_journey_page.cpp"

#include "features/video/detail/video_detail_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/detail/video_detail_facts.h"
#include "features/video/detail/video_detail_router.h"
#include "features/video/detail/video_overview_text.h"
#include "features/video/detail/video_play_actions.h"
#include "features/video/jp/video_jp_actor_page.h"
#include "features/video/list/video_person_list.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/background_work.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/api/models/video_series.h"
#include "nas_core/api/models/video_state.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/controls/pull_to_refresh.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/layout/scroll_bar_clearance.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/blur.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <cmath>
#include <utility>

namespace nas {
namespace {

constexpr int kBackdropWidth = 640;
constexpr double kBackdropSigma = 36;
constexpr int kWideWidth = 820;

using nas::t;

QLabel* sectionTitle(const char* key) { return ui::makeLabel(t(key), 16, QFont::DemiBold, ui::NasTextColor::onSurface()); }

// A label with the value below it; the value is selectable plain text.
QWidget* cell(const char* labelKey, const QString& value) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(ui::makeLabel(t(labelKey), 11, QFont::Normal, ui::NasTextColor::secondary()));
    auto* text = new QLabel(value);
    ui::usePlainText(text);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setObjectName(QStringLiteral("cell:") + QLatin1String(labelKey));
    column->addWidget(text);
    return box;
}

QWidget* panel(QLayout* inner) {
    auto* content = new QWidget;
    content->setLayout(inner);
    inner->setContentsMargins(0, 0, 0, 0);
    return new ui::NasCard(content, {}, {14, 14, 14, 14});
}

// One column of the media panel: its header and up to three lines.
QWidget* trackColumn(ui::NasIcon icon, const char* labelKey, const QStringList& lines) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setSpacing(5);
    header->addWidget(new ui::NasIconView(icon, 15, ui::NasTextColor::secondary()));
    header->addWidget(ui::makeLabel(t(labelKey), 11, QFont::Normal, ui::NasTextColor::secondary()), 1);
    column->addLayout(header);
    column->addSpacing(4);
    for (const QString& line : lines) column->addWidget(ui::makeLabel(line, 12, QFont::Normal, ui::NasTextColor::onSurface()));
    column->addStretch(1);
    return box;
}

// A 44 px round button of the action row; active ones sit on the primary colour with a primary icon.
class CircleActionButton : public ui::NasIconButton {
public:
    CircleActionButton(ui::NasIcon icon, const QString& tooltip, bool active, std::function<void()> onPressed)
        : ui::NasIconButton(icon, {.box = 44, .iconSize = 20, .radius = 22}, tooltip, std::move(onPressed)), _active(active) {
        if (_active) setIconColor(ui::NasTextColor::primary());
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
            QColor fill = _active ? colors.primary : colors.surfaceContainerHighestOrSurface();
            fill.setAlphaF(_active ? 0.16f : 0.7f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawEllipse(QRectF(rect()));
        }
        ui::NasIconButton::paintEvent(event);
    }

private:
    bool _active;
};

// A fact of the head as a small chip: bold text on the highest surface colour.
class HeroBadge : public ui::NasElidedLabel {
public:
    explicit HeroBadge(const QString& text) : ui::NasElidedLabel(text, ui::NasTextColor::onSurface()) {
        QFont f = font();
        f.setPixelSize(10);
        f.setWeight(QFont::Bold);
        setFont(f);
        setContentsMargins(8, 3, 8, 3);
    }
    QColor badgeTextColor() const {
        QColor color = ui::nasTheme(this).colors.onSurface;
        color.setAlphaF(0.86f);
        return color;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = ui::nasTheme(this).colors.surfaceContainerHighestOrSurface();
        fill.setAlphaF(0.8f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
        painter.setPen(badgeTextColor());
        painter.setFont(font());
        painter.drawText(contentsRect(), Qt::AlignCenter, text());
    }
};

// An episode of the series by its place in the list: the shown one filled and not tappable, a watched one with a
// primary label and border.
class EpisodeButton : public QAbstractButton {
public:
    EpisodeButton(const QString& label, bool current, bool watched) : _watched(watched) {
        setText(label);
        setCheckable(true);
        setChecked(current);
        setEnabled(!current);
        setFixedSize(52, 40);
        setCursor(current ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
        QColor fill = colors.surfaceContainerHighestOrSurface();
        fill.setAlphaF(0.7f);
        QColor label = colors.onSurface;
        QPen border(Qt::NoPen);
        if (isChecked()) {
            fill = colors.primary;
            label = colors.onPrimary;
        } else if (_watched) {
            label = colors.primary;
            QColor edge = colors.primary;
            edge.setAlphaF(0.45f);
            border = QPen(edge, 1);
        }
        painter.setPen(border);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        if (underMouse() && isEnabled()) painter.fillRect(QRectF(rect()).adjusted(1, 1, -1, -1), QColor(127, 127, 127, 30));
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        painter.setFont(f);
        painter.setPen(label);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool _watched;
};

// Behind the page actions: a dark pill (overlay pages), or a dark fade across the top of a routed page that lets
// pointer input through to the content, or nothing (the buttons' own row over that fade).
class PageActionsBar : public QWidget {
public:
    enum class Look { pill, fade, bare };
    PageActionsBar(Look look, QWidget* parent) : QWidget(parent), _look(look) {
        if (_look == Look::fade) setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (_look == Look::pill) {
            painter.setPen(Qt::NoPen);
            // Dark enough for its white glyphs over the light page or a light picture.
            painter.setBrush(ui::pictureChipFill(QColor(0, 0, 0, int(0.35 * 255))));
            painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        } else if (_look == Look::fade) {
            QLinearGradient fade(0, 0, 0, height());
            fade.setColorAt(0, QColor(0, 0, 0, 128));
            fade.setColorAt(1, Qt::transparent);
            painter.fillRect(rect(), fade);
        }
    }

private:
    Look _look;
};

}  // namespace

VideoDetailPage::VideoDetailPage(PlayerEnvironment env, VideoItem item, bool embedded, QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent),
      _env(std::move(env)),
      _images(images ? *images : ui::NasImageLoader::shared()),
      _item(std::move(item)),
      _embedded(embedded),
      _favorite(_item.favorite) {
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoDetailPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The page actions (and a routed page's back button) stand in a band of their own above the content, so that
    // nothing scrolled runs under them.
    layout->addSpacing(kActionBandHeight);
    auto* scroll = _scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    _content = new QVBoxLayout(holder);
    scroll->setWidget(holder);
    holder->setAutoFillBackground(false);  // setWidget turns the content's own fill on
    layout->addWidget(scroll);
    // Pulling past the top (or the refresh button) fetches the item again; a spinner shows until it answers.
    ui::PullToRefresh::install(scroll, [this] { runDetached(pullToRefresh()); });
    _refreshSpinner = new ui::NasSpinner(28, 2.5, this);
    _refreshSpinner->setObjectName(QStringLiteral("videoDetailRefreshing"));
    _refreshSpinner->hide();
    // The sections are built at the first size the page gets (they depend on its width class).
    buildPageActions();
    ui::followScrollBarClearance(scroll, this, [this] { placePageActions(); });
    loadBackdrop();
    runDetached(loadProgress());
    runDetached(loadEpisodes());
    runDetached(loadActorInfo());
}

VideoDetailPage::~VideoDetailPage() = default;

bool VideoDetailPage::wide() const { return width() >= kWideWidth; }

QCoro::Task<void> VideoDetailPage::loadProgress() {
    QPointer<VideoDetailPage> self(this);
    const std::shared_ptr<const ApiClient> client = _env.session->clientPtr();
    try {
        QCoro::Task<VideoProgress> asking = client->videoProgress(_item.id);
        const VideoProgress answer = co_await std::move(asking);
        if (!self) co_return;
        _progress = double(answer.percent);
        _position = answer.position;
        scheduleRebuild();
    } catch (const ApiError& e) {
        // Not found: the item was never watched, which is no failure.
        if (self && e.status() != 404) sayPartFailedOf(std::current_exception());
    } catch (...) {
        if (self) sayPartFailedOf(std::current_exception());
    }
}

QCoro::Task<void> VideoDetailPage::loadEpisodes() {
    const QString series = _item.series.value_or(QString());
    if (series.isEmpty()) co_return;
    QPointer<VideoDetailPage> self(this);
    const std::shared_ptr<const ApiClient> client = _env.session->clientPtr();
    try {
        QCoro::Task<VideoSeriesItemsResponse> asking = client->videoSeriesItems(series);
        VideoSeriesItemsResponse answer = co_await std::move(asking);
        if (!self) co_return;
        _episodes = sortedEpisodes(std::move(answer.items));
        scheduleRebuild();
    } catch (...) {
        if (self) sayPartFailedOf(std::current_exception());
    }
}

QCoro::Task<void> VideoDetailPage::loadActorInfo() {
    const QStringList names = videoAvatarQueryNames(_item);
    if (names.isEmpty()) co_return;
    QPointer<VideoDetailPage> self(this);
    const std::shared_ptr<const ApiClient> client = _env.session->clientPtr();
    Json body = {{"names", Json::array()}};
    for (const QString& name : names) body["names"].push_back(name.toStdString());
    try {
        QCoro::Task<Json> asking = client->videoActorAvatars(std::move(body));
        const Json answer = co_await std::move(asking);
        if (!self) co_return;
        QHash<QString, Json> info;
        const auto items = answer.find("items");
        if (items != answer.end() && items->is_array())
            for (const Json& entry : *items)
                if (entry.is_object()) info.insert(lenient::textOr(entry, "name", QString()), entry);
        _actorInfo = std::move(info);
        scheduleRebuild();
    } catch (...) {
        // The people show by name alone without their pictures and details: nothing the page leaves out is wrong.
    }
}

QCoro::Task<void> VideoDetailPage::refreshItem(bool sayFailure) {
    QPointer<VideoDetailPage> self(this);
    const auto ticket = _itemAnswers.next();
    const std::shared_ptr<const ApiClient> client = _env.session->clientPtr();
    try {
        QCoro::Task<VideoItem> asking = client->videoItem(_item.id);
        VideoItem answer = co_await std::move(asking);
        // A favourite change made meanwhile is newer than this answer.
        if (!self || !_itemAnswers.isLatest(ticket)) co_return;
        _item = std::move(answer);
        _favorite = _item.favorite;
        rebuild();
    } catch (...) {
        if (self && sayFailure) sayFailureOf(std::current_exception());
    }
}

void VideoDetailPage::sayPartFailedOf(const std::exception_ptr& failure) {
    // One snack for the parts read at opening, however many of them fail.
    if (std::exchange(_partFailureTold, true)) return;
    ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.loadFailed"), failure), true);
}

void VideoDetailPage::sayFailureOf(const std::exception_ptr& failure) {
    const LiveText words(failure);
    ui::NasSnack::show(this, ui::TextSource([words] { return *words; }), true);
}

QCoro::Task<void> VideoDetailPage::pullToRefresh() {
    QPointer<VideoDetailPage> self(this);
    _refreshSpinner->show();
    _refreshSpinner->raise();
    placePageActions();
    QCoro::Task<void> refreshing = refreshItem(true);
    co_await std::move(refreshing);
    if (self) _refreshSpinner->hide();
}

QCoro::Task<void> VideoDetailPage::play() {
    if (_busy) co_return;
    QPointer<VideoDetailPage> self(this);
    _busy = true;
    rebuild();
    QCoro::Task<void> playing = openDirectPlayer(this, _item, _env);
    co_await std::move(playing);
    if (!self) co_return;
    _busy = false;
    rebuild();
}

QCoro::Task<void> VideoDetailPage::toggleFavorite() {
    QPointer<VideoDetailPage> self(this);
    const bool before = _favorite;
    _itemAnswers.dropPending();
    _favorite = !before;
    rebuild();
    const std::shared_ptr<const ApiClient> client = _env.session->clientPtr();
    try {
        VideoFavoriteBody body;
        body.ids = {_item.id};
        body.favorite = !before;
        QCoro::Task<VideoFavoriteResponse> asking = client->videoFavoriteSet(body);
        co_await std::move(asking);
    } catch (...) {
        if (!self) co_return;
        _favorite = before;  // the server did not take it
        rebuild();
        sayFailureOf(std::current_exception());
    }
}

void VideoDetailPage::loadBackdrop() {
    const QString url = videoPosterUrl(_env.session->baseUrl(), _item, QStringLiteral("fanart"), kBackdropWidth);
    QPointer<VideoDetailPage> self(this);
    _backdropTicket = _images.load(QUrl(url), videoArtHeaders(_env.session->token()), kBackdropWidth, [self](const QImage& image) {
        if (self && !image.isNull()) runDetached(self->blurBackdrop(image));
    });
}

QCoro::Task<void> VideoDetailPage::blurBackdrop(QImage image) {
    QPointer<VideoDetailPage> self(this);
    // The blur is the costly part of the page: it runs off the UI thread, once.
    QFuture<QImage> blurring = QtConcurrent::run(nas::backgroundWork(), [image] { return ui::gaussianBlurred(image, kBackdropSigma); });
    QImage blurred = co_await std::move(blurring);
    if (!self) co_return;
    _backdrop = std::move(blurred);
    update();
}

void VideoDetailPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor surface = ui::nasTheme(this).colors.surface;
    painter.fillRect(rect(), surface);
    if (!_backdrop.isNull()) {
        const QSizeF drawn = QSizeF(_backdrop.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(), drawn.height()), _backdrop);
    }
    QLinearGradient veil(0, 0, 0, height());
    QColor top = surface, middle = surface;
    top.setAlphaF(0.74);
    middle.setAlphaF(0.92);
    veil.setColorAt(0, top);
    veil.setColorAt(0.42, middle);
    veil.setColorAt(1, surface);
    painter.fillRect(rect(), veil);
}

void VideoDetailPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int side = width() < 600 ? 16 : width() < 1000 ? 32 : 48;
    _content->setContentsMargins(side, 8, side, 32);
    if (!_body || wide() != _builtWide) rebuild();
    placePageActions();
}

void VideoDetailPage::scheduleRebuild() {
    // Answers that arrive together redraw the page once.
    if (_rebuildQueued || !_body) return;
    _rebuildQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        _rebuildQueued = false;
        rebuild();
    }, Qt::QueuedConnection);
}

void VideoDetailPage::rebuild() {
    if (_body) ui::discardWidget(_body);
    _builtWide = wide();
    _body = new QWidget;
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(head());
    if (!_item.overview.value_or(QString()).isEmpty()) {
        column->addSpacing(16);
        column->addWidget(overview());
    }
    auto* lower = new QWidget;
    column->addWidget(lower);
    column->addStretch(1);
    _content->addWidget(_body);
    if (_lowerDeferred) {
        buildLowerSections(lower);
        return;
    }
    // The first frame shows the head; the sections below it follow on the next turn of the loop.
    _lowerDeferred = true;
    QMetaObject::invokeMethod(this, [lower = QPointer<QWidget>(lower), this] {
        if (lower) buildLowerSections(lower);
    }, Qt::QueuedConnection);
}

void VideoDetailPage::buildLowerSections(QWidget* lower) {
    auto* column = new QVBoxLayout(lower);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (_episodes.size() > 1) {
        column->addSpacing(24);
        column->addWidget(episodeSection());
    }
    column->addSpacing(24);
    if (QWidget* people = peopleSection()) {
        column->addWidget(people);
        column->addSpacing(24);
    }
    column->addWidget(fileSection());
    column->addSpacing(24);
    column->addWidget(mediaSection());
    column->addSpacing(24);
    column->addWidget(ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("ui.video.h390648")));
}

QWidget* VideoDetailPage::head() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(wide() ? 22 : 14);
    const int posterWidth = wide() ? 190 : 116;
    const QString title = _item.title.isEmpty() ? _item.fileTitle : _item.title;
    auto* poster = new ui::NasCoverImage({.url = videoPosterUrl(_env.session->baseUrl(), _item, QStringLiteral("poster"), posterWidth * 2),
                                          .headers = videoArtHeaders(_env.session->token()),
                                          .title = title,
                                          .icon = ui::NasIcon::movie,
                                          .cacheWidth = posterWidth * 2,
                                          .radius = 8},
                                         &_images);
    poster->setFixedSize(posterWidth, posterWidth * 3 / 2);
    row->addWidget(poster, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    auto* titleLabel = ui::makeLabel(title, wide() ? 26 : 20, QFont::Bold, ui::NasTextColor::onSurface());
    titleLabel->setObjectName(QStringLiteral("videoDetailTitle"));
    titleLabel->setWordWrap(true);
    titleRow->addWidget(titleLabel, 1, Qt::AlignTop);
    QBoxLayout* scoreLine = nullptr;
    if (_item.score && *_item.score > 0) {
        // Beside the title in a wide head; under it in a narrow one, where the title needs the row's width.
        QBoxLayout* score = wide() ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
        auto* value = ui::makeLabel(QString::number(*_item.score, 'f', 1), wide() ? 22 : 18, QFont::ExtraBold,
                                    ui::NasTextColor::primary());
        value->setObjectName(QStringLiteral("videoDetailScore"));
        auto* caption = ui::kept(ui::makeLabel(QString(), 11, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.detail.score"));
        // A narrow head gives its room to the title, which wraps; the score and its caption always show whole.
        for (QLabel* label : {static_cast<QLabel*>(value), static_cast<QLabel*>(caption)})
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        const Qt::Alignment side = wide() ? Qt::AlignRight : Qt::AlignBaseline;
        score->addWidget(value, 0, side);
        score->addWidget(caption, 0, side);
        if (wide()) {
            titleRow->addSpacing(10);
            titleRow->addLayout(score);
        } else {
            score->setSpacing(6);
            score->addStretch(1);
            scoreLine = score;
        }
    }
    column->addLayout(titleRow);
    if (scoreLine) {
        column->addSpacing(4);
        column->addLayout(scoreLine);
    }
    const QString original = _item.originalName.value_or(QString());
    if (!original.isEmpty() && original != _item.title) {
        column->addSpacing(3);
        column->addWidget(ui::makeLabel(original, 12, QFont::Normal, ui::NasTextColor::secondary()));
    }
    const QString facts = videoHeadFactsLine(_item);
    if (!facts.isEmpty()) {
        column->addSpacing(8);
        auto* line = ui::makeLabel(facts, 12, QFont::Normal, ui::NasTextColor::secondary());
        line->setObjectName(QStringLiteral("videoDetailFacts"));
        line->setWordWrap(true);
        column->addWidget(line);
    }
    const QStringList badges = videoHeadBadges(_item);
    if (!badges.isEmpty()) {
        column->addSpacing(8);
        auto* wrap = new QWidget;
        auto* flow = new ui::NasFlowLayout(6, wrap, 6);
        for (const QString& badge : badges) {
            auto* label = new HeroBadge(badge);
            label->setObjectName(QStringLiteral("videoDetailBadge"));
            flow->addWidget(label);
        }
        column->addWidget(wrap);
    }
    column->addSpacing(14);
    column->addWidget(actionRow());
    column->addStretch(1);
    row->addLayout(column, 1);
    return box;
}

QWidget* VideoDetailPage::actionRow() {
    auto* wrap = new QWidget;
    auto* flow = new ui::NasFlowLayout(10, wrap, 10);
    const bool resumable = _progress > 0 && _progress < 100;
    const QString label = resumable ? t("ui.video.017") + QLatin1Char(' ') + QString::number(std::lround(_progress)) + QLatin1Char('%')
                                    : t("ui.video.018");
    auto* playButton = new ui::NasButton(label, ui::NasButton::Variant::filled, [this] { runDetached(play()); });
    playButton->setLeadingIcon(ui::NasIcon::playArrow, 20);
    playButton->setObjectName(QStringLiteral("videoDetailPlay"));
    playButton->setEnabled(!_busy);
    flow->addWidget(playButton);
    auto* favorite = new CircleActionButton(_favorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder,
                                            t(_favorite ? "video.action.unfavorite" : "video.action.favorite"), _favorite,
                                            [this] { runDetached(toggleFavorite()); });
    favorite->setObjectName(QStringLiteral("videoDetailFavorite"));
    flow->addWidget(favorite);
    const char* watchedTip = _item.watched ? "video.action.markUnwatched"
                             : _item.series ? "video.action.markTvWatched"
                                            : "video.action.markWatched";
    auto* watched = new CircleActionButton(_item.watched ? ui::NasIcon::checkCircleFilled : ui::NasIcon::checkCircle, t(watchedTip),
                                           _item.watched, [this] { runDetached(toggleWatched()); });
    watched->setObjectName(QStringLiteral("videoDetailWatched"));
    watched->setEnabled(!_busy);
    flow->addWidget(watched);
    auto* more = new CircleActionButton(ui::NasIcon::moreHoriz, t("video.card.more"), false, [this] { showMoreActions(); });
    more->setObjectName(QStringLiteral("videoDetailMore"));
    flow->addWidget(more);
    if (_progress > 0) {
        auto* percent = ui::makeLabel(QString::number(std::lround(_progress)) + QLatin1Char('%'), 12, QFont::Normal,
                                      ui::NasTextColor::primary());
        percent->setObjectName(QStringLiteral("videoDetailPercent"));
        percent->setContentsMargins(4, 0, 0, 0);
        flow->addWidget(percent);
    }
    return wrap;
}

void VideoDetailPage::buildPageActions() {
    using Look = PageActionsBar::Look;
    const ui::NasIconButton::Look look{.box = 40, .iconSize = 22, .radius = 20, .iconColor = QColor(Qt::white)};
    if (!_embedded) {
        _appBarFade = new PageActionsBar(Look::fade, this);
        _backButton = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::arrowBack, look, QString(),
                                            [this] { FullWindowRoute::closeRouteOf(this); }, this), ui::translated("common.back"));
        _backButton->setObjectName(QStringLiteral("videoDetailBack"));
    }
    _pageActions = new PageActionsBar(_embedded ? Look::pill : Look::bare, this);
    _pageActions->setObjectName(QStringLiteral("videoDetailPageActions"));
    auto* row = new QHBoxLayout(_pageActions);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    auto* refresh = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::refresh, look, QString(),
                                          [this] { runDetached(pullToRefresh()); }), ui::translated("common.refresh"));
    refresh->setObjectName(QStringLiteral("videoDetailRefresh"));
    row->addWidget(refresh);
    _scrapeButton = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::autoFixHigh, look, QString(), [this] { runDetached(scrape(false)); }), ui::translated("video.action.scrape"));
    _scrapeButton->setObjectName(QStringLiteral("videoDetailScrape"));
    _scrapeButton->setEnabled(!_busy);
    row->addWidget(_scrapeButton);
    _menuButton = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::moreVert, look, QString(), [this] { openPageMenu(); }), ui::translated("video.card.more"));
    _menuButton->setObjectName(QStringLiteral("videoDetailMenu"));
    row->addWidget(_menuButton);
    placePageActions();
}

void VideoDetailPage::placePageActions() {
    if (!_pageActions) return;
    _refreshSpinner->move((width() - _refreshSpinner->width()) / 2, _embedded ? 12 : 64);
    const QSize size = _pageActions->sizeHint();
    // Clear of the content's scroll bar, which stays usable beside them.
    const int right = width() - ui::scrollBarClearance(_scroll);
    if (_appBarFade) {
        _appBarFade->setGeometry(0, 0, right, kActionBandHeight);
        _appBarFade->raise();
        _backButton->setGeometry(4, 8, 40, 40);
        _backButton->raise();
        _pageActions->setGeometry(right - 4 - size.width(), 6, size.width(), size.height());
    } else {
        _pageActions->setGeometry(right - 8 - size.width(), 8, size.width(), size.height());
    }
    _pageActions->raise();
}

void VideoDetailPage::openPageMenu() {
    auto* menu = new ui::NasMenuPopup(pageMenuEntries(), this);
    menu->setObjectName(QStringLiteral("videoDetailPageMenu"));
    menu->popupAt(_menuButton->mapToGlobal(QPoint(_menuButton->width() - menu->sizeHint().width(), _menuButton->height())));
}

QWidget* VideoDetailPage::overview() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(sectionTitle("video.detail.overview"));
    auto* text = new VideoOverviewText(_item.overview.value_or(QString()), _overviewExpanded);
    text->setObjectName(QStringLiteral("videoDetailOverview"));
    const auto toggle = [this] {
        _overviewExpanded = !_overviewExpanded;
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    auto* card = new ui::NasCard(text, toggle, {12, 10, 12, 10});
    column->addWidget(card);
    // A visible way to the rest of a long text (and back), shown while the text is longer than the collapsed lines.
    auto* more = new ui::NasButton(nas::tr(_overviewExpanded ? QStringLiteral("video.detail.overviewLess") : QStringLiteral("video.detail.overviewMore")),
                                   ui::NasButton::Variant::text, toggle);
    more->setObjectName(QStringLiteral("videoDetailOverviewMore"));
    more->hide();
    connect(text, &VideoOverviewText::longerThanCollapsedChanged, more, &QWidget::setVisible);
    column->addWidget(more, 0, Qt::AlignLeft);
    return box;
}

QWidget* VideoDetailPage::episodeSection() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("videoDetailEpisodes"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(sectionTitle("video.detail.episodes"));
    header->addWidget(ui::makeLabel(QString::number(_episodes.size()), 12, QFont::Normal, ui::NasTextColor::secondary()));
    header->addStretch(1);
    column->addLayout(header);
    auto* wrap = new QWidget;
    auto* flow = new ui::NasFlowLayout(8, wrap, 8);
    for (size_t i = 0; i < _episodes.size(); ++i) {
        const VideoItem episode = _episodes[i];
        const bool current = episode.id == _item.id;
        QPointer<VideoDetailPage> self(this);
        auto* button = new EpisodeButton(QString::number(i + 1), current, episode.watched);
        button->setObjectName(QStringLiteral("videoEpisode:") + episode.id);
        ui::setPlainToolTip(button, episode.title);
        if (!current)
            connect(button, &QAbstractButton::clicked, this, [self, episode] {
                if (self) runDetached(openVideoDetailOn(self, self->_env, episode));
            });
        flow->addWidget(button);
    }
    column->addWidget(wrap);
    return box;
}

QWidget* VideoDetailPage::peopleSection() {
    const std::vector<VideoPerson> people = videoPeopleOf(_item);
    if (people.empty()) return nullptr;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionTitle("video.detail.people"));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(132 + 14);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    for (const VideoPerson& person : people) {
        const Json info = _actorInfo.value(person.name, Json::object());
        auto* tile = new QWidget;
        auto* lines = new QVBoxLayout(tile);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        // Performer pictures come from anywhere: asked without the session's headers, never from a file path.
        auto* avatar = new ui::NasCoverImage({.url = personAvatarUrl(info), .headers = {}, .title = std::nullopt,
                                              .icon = ui::NasIcon::person, .cacheWidth = 128, .radius = 32},
                                             &_images);
        avatar->setFixedSize(64, 64);
        avatar->setObjectName(QStringLiteral("videoAvatar"));
        lines->addWidget(avatar, 0, Qt::AlignHCenter);
        lines->addSpacing(6);
        auto* name = ui::makeLabel(person.name, 12, QFont::DemiBold, ui::NasTextColor::onSurface());
        name->setAlignment(Qt::AlignHCenter);
        lines->addWidget(name);
        const PersonSecondLine second = personSecondLine(info, t(person.kind == QLatin1String("director") ? "video.detail.director" : "video.detail.actor"));
        auto* secondLabel = ui::makeLabel(second.text, 11, QFont::Normal,
                                          second.highlighted ? ui::NasTextColor::primary() : ui::NasTextColor::secondary());
        secondLabel->setAlignment(Qt::AlignHCenter);
        lines->addWidget(secondLabel);
        lines->addStretch(1);
        QPointer<VideoDetailPage> self(this);
        const VideoPerson who = person;
        auto* card = new ui::NasCard(tile, [self, who] {
            if (!self) return;
            // People of a movie-code library open its performer page; everyone else opens the person's works.
            const QString library = self->_item.libraryId;
            if (VideoDetailRouter::instance().isJpLibrary(library) && self->_env.settings)
                runDetached(openVideoJpActor(self, *self->_env.session, *self->_env.settings, library, who.name));
            else
                runDetached(openVideoListByPerson(self, *self->_env.session, who.kind, who.name));
        }, {0, 4, 0, 4});
        card->setObjectName(QStringLiteral("videoPerson:") + person.kind + QLatin1Char(':') + person.name);
        card->setFixedWidth(76);
        row->addWidget(card);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    column->addWidget(scroll);
    return box;
}

QWidget* VideoDetailPage::fileSection() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(sectionTitle("video.detail.file"));
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(12);
    grid->setHorizontalSpacing(12);
    grid->addWidget(cell("video.detail.fileLocation", _item.path), 0, 0, 1, 2);
    grid->addWidget(cell("video.detail.fileSize", _item.size > 0 ? ui::formatBytes(_item.size) : QStringLiteral("—")), 1, 0);
    const bool known = _item.width && _item.height && *_item.width > 0 && *_item.height > 0;
    grid->addWidget(cell("video.detail.trackVideo", known ? QStringLiteral("%1×%2").arg(*_item.width).arg(*_item.height) : t("ui.book.hd9c32a")), 1, 1);
    grid->addWidget(cell("video.detail.movie", videoMovieFact(_item)), 2, 0);
    grid->addWidget(cell("video.detail.source", videoSourceFact(_item.nfoSource)), 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addWidget(panel(grid));
    return box;
}

QWidget* VideoDetailPage::mediaSection() {
    QStringList video{videoResolutionClass(_item)};
    if (!_item.videoCodec.value_or(QString()).isEmpty()) video << _item.videoCodec->toUpper();
    if (const double rate = videoBitRateMbps(_item); rate > 0) video << QString::number(rate, 'f', 2) + QStringLiteral(" Mbps");
    QStringList audio;
    if (!_item.audioCodec.value_or(QString()).isEmpty()) audio << _item.audioCodec->toUpper();
    if (!_item.container.isEmpty()) audio << _item.container.toUpper();
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(trackColumn(ui::NasIcon::movie, "video.detail.trackVideo", video), 1);
    row->addWidget(trackColumn(ui::NasIcon::audiotrack, "video.detail.trackAudio", audio), 1);
    row->addWidget(trackColumn(ui::NasIcon::subtitles, "video.detail.trackSubtitle", {t(_item.hasSubtitle ? "ui.video.hbe1c0c" : "ui.video.h720777")}), 1);
    QWidget* media = panel(row);
    media->setObjectName(QStringLiteral("videoDetailMedia"));
    return media;
}

PlayerEnvironment detailEnvironment(ApiSession& session) {
    PlayerEnvironment env = PlayerEnvironment::application();
    env.session = &session;
    return env;
}

QCoro::Task<void> openVideoDetail(QWidget* context, PlayerEnvironment env, VideoItem item) {
    QString key = QStringLiteral("video:") + item.id;
    VideoPageBuilder builder = [env, item](bool embedded) -> QWidget* { return new VideoDetailPage(env, item, embedded); };
    QCoro::Task<void> opening = openVideoPage(context, std::move(key), std::move(builder));
    co_await std::move(opening);
}

QCoro::Task<void> openVideoDetailOn(QWidget* navigator, PlayerEnvironment env, VideoItem item) {
    QString key = QStringLiteral("video:") + item.id;
    VideoPageBuilder builder = [env, item](bool embedded) -> QWidget* { return new VideoDetailPage(env, item, embedded); };
    QCoro::Task<void> opening = openVideoPageOn(navigator, std::move(key), std::move(builder));
    co_await std::move(opening);
}

}  // namespace nas

#include "moc_video_detail_page.cpp"

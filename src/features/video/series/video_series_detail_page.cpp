/*
 * Shows one video series: a header with cover and counts, then the episodes grouped by season,
 * with a note where a season has gaps. The page fetches its data by series name through load(),
 * which keeps the answer in _series and redraws through rebuild(). A retry, a language change and
 * the opening of an episode lead back into the same two methods. The drawing code reads _series
 * without checking it and relies on rebuild() reporting an absent or empty answer as the empty
 * state. openVideoSeries() is the way in and supplies a builder that creates the page either
 * embedded or with its own title.
 */
#include "features/video/series/video_series_detail_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/detail/video_detail_router.h"
#include "features/video/pages/video_page_body.h"
#include "features/video/series/video_series_rules.h"
#include "nas_core/api/client.h"
#include "nas_core/api/url_join.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

}  // namespace

// A null image loader means the shared one. The name is both the key of the request and the title
// shown until the answer brings its own.
VideoSeriesDetailPage::VideoSeriesDetailPage(PlayerEnvironment env, QString name, std::optional<QString> coverId, bool embedded,
                                             QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent),
      _env(std::move(env)),
      _images(images ? *images : ui::NasImageLoader::shared()),
      _name(std::move(name)),
      _coverId(std::move(coverId)),
      _embedded(embedded) {
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoSeriesDetailPage"));
    setAutoFillBackground(true);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    // An embedded page leaves the title line out; the header still names the series once it is
    // loaded.
    if (!_embedded) {
        auto* title = ui::makeLabel(_name, 18, QFont::DemiBold, ui::NasTextColor::onSurface());
        title->setContentsMargins(16, 12, 16, 0);
        _column->addWidget(title);
    }
    // Has to stay last: a QCoro task runs at once up to its first suspension, and a rebuild
    // started from there needs _column.
    runDetached(load());
}

// Not a coroutine itself: it hands back the task of runVideoLoad(), and its locals are gone by
// then. The request lambda therefore holds its own copy of the name.
QCoro::Task<void> VideoSeriesDetailPage::load() {
    const QString name = _name;
    return runVideoLoad<VideoSeriesItemsResponse>(
        this, *_env.session, _state, [this] { rebuild(); }, [name](const ApiClient& client) { return client.videoSeriesItems(name); },
        [this](VideoSeriesItemsResponse answer) { _series = std::move(answer); });
}

// The detail page starts opening at the call, before the co_await, so the reload runs alongside
// it. Nothing touches the page after the wait, so it may be destroyed while the detail page is
// still open.
QCoro::Task<void> VideoSeriesDetailPage::openEpisode(VideoItem episode) {
    QCoro::Task<void> opening = openVideoDetail(this, _env, std::move(episode));
    // The series loads again at once, not when the detail page is left.
    runDetached(load());
    co_await std::move(opening);
}

// Describes the state first and leaves the choice of body to replaceVideoBody(). The content
// lambda dereferences _series, so it must run only when the empty flag is false, that is, with an
// answer that has at least one item.
void VideoSeriesDetailPage::rebuild() {
    const VideoBodyStates states{_state.loading, _state.error, [this] { runDetached(load()); }, !_series || _series->items.empty(),
                                 t("video.nav.emptyFiles"), ui::NasIcon::theaters};
    replaceVideoBody(_column, _body, states, [this] {
        QVBoxLayout* rows = nullptr;
        QScrollArea* scroll = videoScrollColumn(rows, {16, 16, 16, 16}, 6);
        rows->addWidget(header());
        rows->addSpacing(16);
        const QColor error = ui::nasTheme(this).colors.error;
        for (const auto& [season, episodes] : videoSeasonsOf(_series->items)) {
            rows->addWidget(ui::makeLabel(countedText(QStringLiteral("video.seasonEpisodes"), qint64(episodes.size()), {{QStringLiteral("season"), season}}),
                                          15, QFont::DemiBold, ui::NasTextColor::onSurface()));
            for (const VideoItem& episode : episodes) {
                auto* content = new QWidget;
                auto* line = new QHBoxLayout(content);
                line->setContentsMargins(0, 0, 0, 0);
                line->setSpacing(10);
                // A watched episode gets a check mark in the primary colour; for the others no
                // colour is given and the icon view uses its default.
                line->addWidget(new ui::NasIconView(episode.watched ? ui::NasIcon::checkCircleFilled : ui::NasIcon::playCircleOutline, 22,
                                                    episode.watched ? std::optional<ui::NasTextColor>(ui::NasTextColor::primary()) : std::nullopt));
                auto* text = new QVBoxLayout;
                text->addWidget(ui::makeLabel(videoEpisodeLabel(episode), 13, QFont::Normal, ui::NasTextColor::onSurface()));
                text->addWidget(ui::makeLabel(videoMetaLine(episode), 11, QFont::Normal, ui::NasTextColor::secondary()));
                line->addLayout(text, 1);
                QPointer<VideoSeriesDetailPage> self(this);
                // The episode is captured by copy because a reload replaces _series, and a
                // reference into its items would then dangle. The click itself starts such a
                // reload through openEpisode().
                auto* row = new ui::NasCard(content, [self, episode] { if (self) runDetached(self->openEpisode(episode)); }, {10, 6, 10, 6});
                row->setObjectName(QStringLiteral("videoSeriesEpisode:") + episode.id);
                rows->addWidget(row);
            }
            // Only the season's first gap record is told.
            const auto gap = std::find_if(_series->missing.begin(), _series->missing.end(),
                                          [season](const VideoSeasonGap& g) { return g.season == season; });
            // This runs once per season group, so a gap in a season that has no group gets no line
            // here. The header's summary is given the whole list of gaps and does not depend on
            // the groups.
            if (gap != _series->missing.end()) {
                auto* line = ui::makeLabel(nas::tr(QStringLiteral("video.season.missingOne"),
                                                   {{QStringLiteral("season"), season}, {QStringLiteral("episodes"), videoSeasonGapEpisodes(*gap)}}),
                                           11, QFont::Normal, ui::NasTextColor(error));
                line->setObjectName(QStringLiteral("videoSeasonGap:") + QString::number(season));
                rows->addWidget(line);
            }
            rows->addSpacing(8);
        }
        // Takes up the spare height, so a short series stays at the top instead of being spread
        // out.
        rows->addStretch(1);
        return scroll;
    });
}

// Needs _series to be set; it is called only from the content lambda in rebuild().
QWidget* VideoSeriesDetailPage::header() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    std::optional<QString> cover;
    // Without a cover id the url stays empty and the image has only its icon to show. The id is
    // percent-encoded because it goes into a query: "a&b" becomes "a%26b" and remains one value.
    if (_coverId)
        cover = joinServerUrl(_env.session->baseUrl(),
                              QStringLiteral("/api/v1/video/art?id=") + QString::fromLatin1(QUrl::toPercentEncoding(*_coverId)));
    // The request carries headers made from the session's token. The cache width of 192 is twice
    // the 96 px at which the cover is laid out.
    auto* image = new ui::NasCoverImage({.url = cover, .headers = videoArtHeaders(_env.session->token()), .title = std::nullopt,
                                         .icon = ui::NasIcon::theaters, .cacheWidth = 192, .radius = 8},
                                        &_images);
    image->setFixedSize(96, 144);
    row->addWidget(image, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(ui::makeLabel(_series->name.isEmpty() ? _name : _series->name, 18, QFont::Bold, ui::NasTextColor::onSurface()));
    // Both counts come from the items received, so missing episodes are not part of them.
    qint64 seasons = qint64(videoSeasonsOf(_series->items).size());
    column->addWidget(ui::makeLabel(nas::tr(QStringLiteral("video.seasonsEpisodes"),
                                            {{QStringLiteral("seasons"), countedText(QStringLiteral("count.seasons"), seasons)}, {QStringLiteral("episodes"), countedText(QStringLiteral("count.episodes"), qint64(_series->items.size()))}}),
                                    12, QFont::Normal, ui::NasTextColor::secondary()));
    if (!_series->missing.empty()) {
        auto* missing = ui::makeLabel(nas::tr(QStringLiteral("video.season.missing"), {{QStringLiteral("list"), videoGapSummary(_series->missing)}}),
                                      12, QFont::Normal, ui::NasTextColor::danger());
        missing->setObjectName(QStringLiteral("videoSeriesMissing"));
        column->addWidget(missing);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    return box;
}

// The key is made from the name alone, so the same series opened with another cover id has the
// same key.
QCoro::Task<void> openVideoSeries(QWidget* context, PlayerEnvironment env, QString name, std::optional<QString> coverId) {
    QString key = QStringLiteral("series:") + name;
    // The builder is handed on and may run after this function's arguments have been used up, so
    // it owns copies of them. It gives the new page no parent; whoever calls the builder has to
    // take it over.
    VideoPageBuilder builder = [env, name, coverId](bool embedded) -> QWidget* {
        return new VideoSeriesDetailPage(env, name, coverId, embedded);
    };
    QCoro::Task<void> opening = openVideoPage(context, std::move(key), std::move(builder));
    co_await std::move(opening);
}

}  // namespace nas

#include "moc_video_series_detail_page.cpp"

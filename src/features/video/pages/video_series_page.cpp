#include "features/video/pages/video_series_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/series/video_series_detail_page.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "features/video/pages/video_page_body.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_card.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {
QString t(const char* key) { return nas::tr(QLatin1String(key)); }
}  // namespace

VideoSeriesPage::VideoSeriesPage(ApiSession& session, QWidget* parent) : QWidget(parent), _session(session) {
    setObjectName(QStringLiteral("videoSeriesPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    connect(this, &VideoSeriesPage::seriesActivated, this, [this](const QString& name, const std::optional<QString>& coverId) {
        runDetached(openVideoSeries(this, detailEnvironment(_session), name, coverId));
    });
    runDetached(load());
}

QCoro::Task<void> VideoSeriesPage::load() {
    return runVideoLoad<VideoSeriesListResponse>(
        this, _session, _state, [this] { rebuild(); }, [](const ApiClient& client) { return client.videoSeriesList(); },
        [this](VideoSeriesListResponse answer) { _series = std::move(answer.items); });
}

void VideoSeriesPage::rebuild() {
    const VideoBodyStates states{_state.loading, _state.error, [this] { runDetached(load()); }, _series.empty(), t("video.nav.emptyFiles"), ui::NasIcon::theaters};
    replaceVideoBody(_column, _body, states, [this] {
        QVBoxLayout* rows = nullptr;
        QScrollArea* scroll = videoScrollColumn(rows, {16, 12, 16, 16}, 8);
        for (const VideoSeriesItem& series : _series) {
            auto* content = new QWidget;
            auto* line = new QHBoxLayout(content);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(12);
            line->addWidget(new ui::NasIconView(ui::NasIcon::theaters, 24));
            auto* text = new QVBoxLayout;
            text->addWidget(ui::makeLabel(series.name, 14, QFont::DemiBold, ui::NasTextColor::onSurface()));
            text->addWidget(ui::makeLabel(nas::tr(QStringLiteral("video.seasonsEpisodes"),
                                                  {{QStringLiteral("seasons"), series.seasons}, {QStringLiteral("episodes"), series.episodes}}),
                                          12, QFont::Normal, ui::NasTextColor::secondary()));
            line->addLayout(text, 1);
            const QString name = series.name;
            const std::optional<QString> coverId = series.coverId;
            auto* card = new ui::NasCard(content, [this, name, coverId] { emit seriesActivated(name, coverId); }, {12, 10, 12, 10});
            card->setObjectName(QStringLiteral("videoSeriesRow:") + name);
            rows->addWidget(card);
        }
        rows->addStretch(1);
        return scroll;
    });
}

}  // namespace nas

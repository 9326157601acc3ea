#include "features/video/pages/video_series_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/series/video_series_detail_page.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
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
    QPointer<VideoSeriesPage> self(this);
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    rebuild();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<VideoSeriesListResponse> asking = client->videoSeriesList();
        VideoSeriesListResponse answer = co_await std::move(asking);
        if (!self || !_loads.isLatest(ticket)) co_return;
        _series = std::move(answer.items);
    } catch (...) {
        const QString failure = errorMessageOf(std::current_exception());
        if (!self || !_loads.isLatest(ticket)) co_return;
        _error = failure;
    }
    _loading = false;
    rebuild();
}

void VideoSeriesPage::rebuild() {
    if (_body) ui::discardWidget(_body);
    if (_loading) {
        _body = new ui::NasLoading;
    } else if (_error) {
        _body = new ui::NasErrorState(*_error, [this] { runDetached(load()); }, t("common.retry"));
    } else if (_series.empty()) {
        _body = new ui::NasEmptyState(t("video.nav.emptyFiles"), std::nullopt, ui::NasIcon::theaters);
        _body->setObjectName(QStringLiteral("videoSeriesEmpty"));
    } else {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(16, 12, 16, 16);
        rows->setSpacing(8);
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
        scroll->setWidget(list);
        _body = scroll;
    }
    _column->addWidget(_body, 1);
}

}  // namespace nas

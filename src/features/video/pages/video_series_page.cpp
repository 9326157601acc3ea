/*
 * Shows the series list and opens a series when its row is clicked. The constructor starts a load,
 * which stores the answer in `_series` and calls `rebuild()`; that draws either a state or the
 * rows from the page's fields. A click travels from the row's callback through the
 * `seriesActivated` signal to the page's own handler, which opens the detail page.
 */
#include "features/video/pages/video_series_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/pages/video_page_body.h"
#include "features/video/series/video_series_detail_page.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// A list row that opens its series on a click and lights up under the pointer.
class SeriesRow : public QWidget {
public:
    explicit SeriesRow(std::function<void()> onOpen) : _onOpen(std::move(onOpen)) {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt send the hover events that `event()` turns into repaints.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Without the pointer nothing is painted, so the background behind the row shows through.
        if (!underMouse()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, ui::nasTheme(this).hoverColor);
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
        return QWidget::event(event);
    }
    // A plain QWidget ignores a press, which would then pass to the parent along with its release;
    // accepting it here brings the release back to this row.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    // Opens on release, and only inside the row, so dragging off before letting go cancels the
    // click.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onOpen) _onOpen();
    }

private:
    std::function<void()> _onOpen;
};

}  // namespace

VideoSeriesPage::VideoSeriesPage(ApiSession& session, QWidget* parent) : QWidget(parent), _session(session) {
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoSeriesPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    connect(this, &VideoSeriesPage::seriesActivated, this, [this](const QString& name, const std::optional<QString>& coverId) {
        runDetached(openVideoSeries(this, detailEnvironment(_session), name, coverId));
    });
    // Comes last because the load redraws before its first wait, and `rebuild()` needs `_column`
    // by then.
    runDetached(load());
}

// Hands the work to `runVideoLoad`, which calls the storing lambda before its final redraw, so
// `rebuild()` already sees the new list. After a failure `_series` keeps its old items, though the
// error is drawn in their place.
QCoro::Task<void> VideoSeriesPage::load() {
    return runVideoLoad<VideoSeriesListResponse>(
        this, _session, _state, [this] { rebuild(); }, [](const ApiClient& client) { return client.videoSeriesList(); },
        [this](VideoSeriesListResponse answer) { _series = std::move(answer.items); });
}

// Draws everything anew from `_state` and `_series`, with no request of its own; only the retry
// callback starts another load.
void VideoSeriesPage::rebuild() {
    const VideoBodyStates states{_state.loading, _state.error, [this] { runDetached(load()); }, _series.empty(), t("video.nav.emptyFiles"), ui::NasIcon::theaters};
    replaceVideoBody(_column, _body, states, [this] {
        QVBoxLayout* rows = nullptr;
        QScrollArea* scroll = videoScrollColumn(rows, {8, 4, 8, 16}, 0);
        bool first = true;
        for (const VideoSeriesItem& series : _series) {
            // Dividers stand between rows only: three series get two.
            if (!first) rows->addWidget(new ui::NasDivider);
            first = false;
            // Copies for the click handler, since a reload replaces `_series` and a reference into
            // it would dangle.
            const QString name = series.name;
            const std::optional<QString> coverId = series.coverId;
            auto* row = new SeriesRow([this, name, coverId] { emit seriesActivated(name, coverId); });
            row->setObjectName(QStringLiteral("videoSeriesRow:") + name);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(8, 10, 8, 10);
            line->setSpacing(16);
            line->addWidget(new ui::NasIconView(ui::NasIcon::theaters, 24));
            auto* text = new QVBoxLayout;
            text->setSpacing(2);
            text->addWidget(ui::makeLabel(series.name, 14, QFont::DemiBold, ui::NasTextColor::onSurface()));
            text->addWidget(ui::makeLabel(nas::tr(QStringLiteral("video.seasonsEpisodes"),
                                                  {{QStringLiteral("seasons"), countedText(QStringLiteral("count.seasons"), series.seasons)}, {QStringLiteral("episodes"), countedText(QStringLiteral("count.episodes"), series.episodes)}}),
                                          12, QFont::Normal, ui::NasTextColor::secondary()));
            line->addLayout(text, 1);
            rows->addWidget(row);
        }
        // Takes up the spare height, so a short list stays at the top instead of spreading out.
        rows->addStretch(1);
        return scroll;
    });
}

}  // namespace nas

#include "moc_video_series_page.cpp"

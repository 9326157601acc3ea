/*
 * Shows a ranking of movies or performers for a chosen period, under a head with the two choices
 * and a refresh button. Changing a choice, refreshing and retrying all go through _reload(), which
 * asks the server and fills _rows. rebuild() then turns the load state and the rows into exactly
 * one body widget: loading, error, empty or the list. The head is built once in the constructor,
 * and only the body is replaced.
 */
#include "features/video/jp/video_jp_rank_page.h"

#include "core/api_session.h"
#include "features/video/jp/video_jp_actor_rules.h"
#include "features/video/pages/video_page_body.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_segmented.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// A missing or non-numeric rank becomes 0, which is displayed as such but lies outside the
// highlighted ranks.
qint64 rankOf(const Json& row) {
    const auto it = row.find("rank");
    return it != row.end() && it->is_number() ? _int(*it) : 0;
}

// The presence of a non-null "title" decides, not its text: an empty title is kept, and "name" is
// used only when "title" is missing or null.
QString titleOf(const Json& row) {
    const QString title = jpStr(row, "title");
    const auto it = row.find("title");
    return it != row.end() && !it->is_null() ? title : jpStr(row, "name");
}

}  // namespace

// The first load starts at the end, once _column exists for rebuild() to add to. Until the first
// rebuild _body is null.
VideoJpRankPage::VideoJpRankPage(ApiSession& session, bool embedded, QWidget* parent) : QWidget(parent), _session(session) {
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    Q_UNUSED(embedded);  // drawn the same either way
    setObjectName(QStringLiteral("videoJpRankPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(16, 10, 12, 6);
    // The two choices share a line where they fit and wrap in a narrow window, which they never widen.
    auto* choices = new QWidget;
    auto* flow = new ui::NasFlowLayout(8, choices);
    flow->setContentsMargins(0, 0, 0, 0);
    // "movie" and "actor" are the values setKind() receives; _reload() compares with "actor" and
    // treats anything else as movies.
    auto* kinds = new ui::NasSegmented({{QStringLiteral("movie"), t("video.jp.movie")}, {QStringLiteral("actor"), t("video.jp.actor")}}, _kind,
                                       [this](const QString& value) { setKind(value); });
    kinds->setObjectName(QStringLiteral("videoJpRankKind"));
    flow->addWidget(kinds);
    // These values are sent to the server unchanged as the request's "period".
    auto* periods = new ui::NasSegmented({{QStringLiteral("daily"), t("video.jp.daily")},
                                          {QStringLiteral("weekly"), t("video.jp.weekly")},
                                          {QStringLiteral("monthly"), t("video.jp.monthly")}},
                                         _period, [this](const QString& value) { setPeriod(value); });
    periods->setObjectName(QStringLiteral("videoJpRankPeriod"));
    flow->addWidget(periods);
    // The choices take all spare width, and the refresh button stays level with their first line
    // when they wrap.
    head->addWidget(choices, 1);
    head->addWidget(new ui::NasRefreshButton([this] { runDetached(_reload()); }), 0, Qt::AlignTop);
    _column->addLayout(head);
    runDetached(_reload());
}

// The kind is stored before the reload, which reads it at once. Choosing the same kind again loads
// again too.
void VideoJpRankPage::setKind(const QString& kind) {
    _kind = kind;
    runDetached(_reload());
}

void VideoJpRankPage::setPeriod(const QString& period) {
    _period = period;
    runDetached(_reload());
}

// A plain function that returns the task of runVideoLoad(), not a coroutine, so the kind and
// period are read at the moment of the call. The request lambda holds copies and is unaffected by
// later choices.
QCoro::Task<void> VideoJpRankPage::_reload() {
    // Numbered loads: the answer of an earlier choice that arrives late is dropped.
    const bool actors = _kind == QLatin1String("actor");
    const Json body{{"period", _period.toStdString()}};
    return runVideoLoad<Json>(
        this, _session, _load, [this] { rebuild(); },
        [actors, body](const ApiClient& client) { return actors ? client.videoJpRankActor(body) : client.videoJpRankMovie(body); },
        [this](Json answer) {
            // The old rows go first, so an answer without an "items" array leaves the list empty
            // and shows the empty state instead of an error. Entries that are not objects are
            // skipped: an object, a null and a number give one row.
            _rows.clear();
            const auto items = answer.is_object() ? answer.find("items") : answer.end();
            if (answer.is_object() && items != answer.end() && items->is_array())
                for (const Json& row : *items)
                    if (row.is_object()) _rows.push_back(row);
        });
}

// Each branch sets _body anew, so it never keeps pointing at the discarded widget. The order
// matters: _rows is cleared only by a successful answer and may still hold an earlier list during
// a load or after an error, so both are tested before the rows.
void VideoJpRankPage::rebuild() {
    if (_body) ui::discardWidget(_body);
    if (_load.loading) {
        _body = new ui::NasLoading;
    } else if (_load.error) {
        // The retry handler checks a guarded pointer, so it does nothing once the page is gone.
        QPointer<VideoJpRankPage> self(this);
        _body = new ui::NasErrorState(*_load.error, [self] { if (self) runDetached(self->_reload()); }, nas::tr(QStringLiteral("common.retry")));
        _body->setObjectName(QStringLiteral("videoJpRankError"));
    } else if (_rows.empty()) {
        _body = new ui::NasEmptyState(t("video.jp.empty"), std::nullopt, ui::NasIcon::leaderboard);
        _body->setObjectName(QStringLiteral("videoJpRankEmpty"));
    } else {
        // videoScrollColumn() sets `rows` to the column inside the scroll area that it returns.
        QVBoxLayout* rows = nullptr;
        QScrollArea* scroll = videoScrollColumn(rows, {12, 0, 12, 12}, 0);
        for (size_t i = 0; i < _rows.size(); ++i) {
            // Dividers go between rows only: three rows get two.
            if (i > 0) rows->addWidget(new ui::NasDivider);
            rows->addWidget(_row(_rows[i]));
        }
        // The stretch takes the leftover height, so a short list stays at the top.
        rows->addStretch(1);
        _body = scroll;
    }
    _column->addWidget(_body, 1);
}

QWidget* VideoJpRankPage::_row(const Json& row) {
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("videoJpRankRow"));
    auto* line = new QHBoxLayout(tile);
    line->setContentsMargins(4, 6, 4, 6);
    line->setSpacing(4);
    const qint64 rank = rankOf(row);
    // Ranks 1 to 3 are bold and in the primary colour; the lower bound keeps out the 0 of a row
    // without a rank.
    const bool top = rank >= 1 && rank <= 3;
    auto* number = ui::makeLabel(QString::number(rank), 13, top ? QFont::Bold : QFont::Normal,
                                 top ? ui::NasTextColor::primary() : ui::NasTextColor::onSurface());
    // Starts from the label's own font, so size and weight stay and only the family changes.
    // Together with the fixed width this lines the numbers up from row to row.
    QFont mono = number->font();
    mono.setFamily(QStringLiteral("monospace"));
    number->setFont(mono);
    number->setAlignment(Qt::AlignCenter);
    number->setFixedWidth(24);
    number->setObjectName(QStringLiteral("rank"));
    line->addWidget(number);
    const auto it = row.find("coverUrl");
    // A missing or null "coverUrl" gives no URL, and the image widget keeps its fixed size, so the
    // titles stay aligned.
    const std::optional<QString> cover = it != row.end() && !it->is_null() ? jpPictureUrl(_str(*it)) : std::nullopt;
    auto* image = new ui::NasCoverImage({.url = cover, .icon = ui::NasIcon::personOutline, .fit = ui::NasCoverImage::Fit::cover, .cacheWidth = 120});
    image->setObjectName(QStringLiteral("cover"));
    image->setFixedSize(28, 40);
    line->addWidget(image);
    line->addSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = ui::makeLabel(titleOf(row), 14, QFont::Normal, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("title"));
    texts->addWidget(title);
    // Rows without a code get no second line, not an empty one.
    if (const QString code = jpStr(row, "code"); !code.isEmpty()) {
        auto* sub = ui::makeLabel(code, 12, QFont::Normal, ui::NasTextColor::secondary());
        sub->setObjectName(QStringLiteral("code"));
        texts->addWidget(sub);
    }
    line->addLayout(texts, 1);
    // The chip is a mere marker: it is unselected and has an empty handler.
    if (lenient::isTrue(row, "inLibrary")) {
        auto* chip = new ui::NasChip(t("video.jp.inLibrary"), false, {});
        chip->setObjectName(QStringLiteral("inLibrary"));
        line->addWidget(chip);
    }
    return tile;
}

}  // namespace nas

#include "moc_video_jp_rank_page.cpp"

/*
 * Lets the user search TMDB for a video item and apply one of the candidates to it. The
 * constructor builds the widgets once; after that, search and apply change the busy, error and
 * result state and call redraw, which brings the widgets in line with it. A click on a candidate
 * row starts apply, whose result closes the dialog or, on an exception, leaves it open. Both
 * coroutines can outlive the dialog, so they check a guarded pointer after each wait before
 * touching members. showTmdbMatchDialog wraps all this into one yes or no.
 */
#include "features/video/detail/video_scrape_dialogs.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/detail/video_scrape_outcome.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// Starts hidden; redraw shows each of these lines when its condition holds.
QLabel* dangerLine() {
    auto* label = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::danger());
    label->setWordWrap(true);
    label->setContentsMargins(0, 8, 0, 8);
    label->hide();
    return label;
}

}  // namespace

// Joins only the facts that are known, so no stray separators appear. Year 1999, score 8.2 and a
// differing original title "Abc" give "1999 · ★ 8.2 · Abc"; a year or score of zero counts as
// unknown.
QString tmdbCandidateLine(const VideoTmdbCandidate& candidate) {
    QStringList parts;
    if (candidate.year && *candidate.year > 0) parts << QString::number(*candidate.year);
    if (candidate.score && *candidate.score > 0) parts << QStringLiteral("★ ") + QString::number(*candidate.score, 'f', 1);
    if (!candidate.originalTitle.isEmpty() && candidate.originalTitle != candidate.title) parts << candidate.originalTitle;
    return parts.join(QStringLiteral(" · "));
}

// Fills the query from the item but sends no search; that waits for Return or the button.
VideoTmdbMatchDialog::VideoTmdbMatchDialog(ApiSession& session, VideoItem item, QWidget* parent)
    : ui::NasTitledDialog(t("video.scrape.searchTitle"), parent), _session(session), _item(std::move(item)) {
    setObjectName(QStringLiteral("videoTmdbDialog"));
    auto* body = new QWidget;
    body->setFixedSize(bodySizeFor(parent, QSize(560, 460)));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    _field = new QLineEdit(_item.title.isEmpty() ? _item.fileTitle : _item.title);
    _field->setObjectName(QStringLiteral("tmdbQuery"));
    _field->setPlaceholderText(t("video.scrape.searchHint"));
    // The slot cannot await a coroutine, so the search runs detached and has to watch for the
    // dialog's end itself.
    connect(_field, &QLineEdit::returnPressed, this, [this] { runDetached(search()); });
    ui::NasDialogFrame::letFieldTakeEnter(_field);
    row->addWidget(_field, 1);
    _searchButton = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { runDetached(search()); }), ui::translated("common.search"));
    _searchButton->setObjectName(QStringLiteral("tmdbSearch"));
    row->addWidget(_searchButton);
    column->addLayout(row);
    column->addSpacing(8);
    _notConfigured = dangerLine();
    _notConfigured->setText(t("video.scrape.notConfigured"));
    column->addWidget(_notConfigured);
    _errorLabel = dangerLine();
    _errorLabel->setObjectName(QStringLiteral("tmdbError"));
    column->addWidget(_errorLabel);

    // The order in which pages are added matters: redraw selects them by index, 0 for the spinner,
    // 1 for the empty message and 2 for the list.
    _area = new QStackedWidget;
    auto* spinner = new QWidget;
    auto* spinnerBox = new QVBoxLayout(spinner);
    spinnerBox->addWidget(new ui::NasSpinner, 0, Qt::AlignCenter);
    _area->addWidget(spinner);
    auto* empty = ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.scrape.noResult"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setObjectName(QStringLiteral("tmdbNoResult"));
    _area->addWidget(empty);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    _list = new QVBoxLayout(holder);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(0);
    scroll->setWidget(holder);
    _area->addWidget(scroll);
    column->addWidget(_area, 1);
    setBody(body);

    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated("common.cancel"));
    cancel->setObjectName(QStringLiteral("tmdbCancel"));
    actions()->addWidget(cancel);
    redraw();
    // Focus is set from the event loop, once construction is over. The field is also the timer's
    // context, so nothing runs if it is destroyed first.
    QTimer::singleShot(0, _field, [field = QPointer<QLineEdit>(_field)] {
        if (field) field->setFocus();
    });
}

// Busy comes before empty, and empty before the list. The error line is independent of the three,
// so after a failed search the earlier candidates can stand below the error.
void VideoTmdbMatchDialog::redraw() {
    _searchButton->setEnabled(!_busy);
    _notConfigured->setVisible(!_configured);
    _errorLabel->setVisible(_error.has_value());
    if (_error) _errorLabel->setText(*_error);
    if (_busy) {
        _area->setCurrentIndex(0);
        return;
    }
    if (_items.empty()) {
        _area->setCurrentIndex(1);
        return;
    }
    // The old rows must go first, or each redraw would add the candidates again beneath them.
    ui::discardLayoutItems(_list);
    for (size_t i = 0; i < _items.size(); ++i) {
        if (i > 0) _list->addWidget(new ui::NasDivider);
        _list->addWidget(candidateRow(_items[i]));
    }
    // The stretch takes the spare height, keeping a short list at the top.
    _list->addStretch(1);
    _area->setCurrentIndex(2);
}

QWidget* VideoTmdbMatchDialog::candidateRow(const VideoTmdbCandidate& candidate) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 12, 6);  // room for the trailing text inside the row's rounded end
    line->setSpacing(12);
    QWidget* poster = nullptr;
    if (candidate.posterPath) {
        // The poster is fetched through the server with the session's headers. Encoding the path
        // keeps its characters from being read as part of the query: "/a.jpg" becomes "%2Fa.jpg".
        const QString url = _session.baseUrl() + QStringLiteral("/api/v1/discover/image?path=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(*candidate.posterPath)) + QStringLiteral("&size=w92");
        poster = new ui::NasCoverImage({.url = url, .headers = videoArtHeaders(_session.token()), .title = candidate.title,
                                        .icon = ui::NasIcon::image, .cacheWidth = 80, .radius = 4});
    } else {
        // A plain coloured block stands in for a missing poster, at the same 40 by 60, so the
        // titles stay aligned.
        poster = new QWidget;
        poster->setAutoFillBackground(true);
        ui::followPaletteColor(poster, QPalette::Window, [](const ui::NasTheme& theme) { return theme.colors.surfaceContainerHighestOrSurface(); });
    }
    poster->setFixedSize(40, 60);
    line->addWidget(poster);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::makeLabel(candidate.title, 14, QFont::Normal, ui::NasTextColor::onSurface()));
    auto* second = ui::makeLabel(tmdbCandidateLine(candidate), 11, QFont::Normal, ui::NasTextColor::secondary());
    second->setObjectName(QStringLiteral("tmdbCandidateLine"));
    texts->addWidget(second);
    line->addLayout(texts, 1);
    line->addWidget(ui::kept(ui::makeLabel(QString(), 13, QFont::DemiBold, ui::NasTextColor::primary()), ui::translated("video.scrape.apply")));
    // The candidate is captured by value because a later search replaces _items, and a reference
    // into it would dangle.
    auto* card = new ui::NasCard(row, [this, candidate] { runDetached(apply(candidate)); }, {0, 0, 0, 0});
    card->setObjectName(QStringLiteral("tmdbCandidate:") + QString::number(candidate.tmdbId));
    return card;
}

// Asks the server for candidates; a blank query is ignored and leaves the current results in
// place.
QCoro::Task<void> VideoTmdbMatchDialog::search() {
    const QString query = _field->text().trimmed();
    if (query.isEmpty()) co_return;
    QPointer<VideoTmdbMatchDialog> self(this);
    // The ticket marks this search as the latest. If a second one starts before the first is
    // answered, the first fails the check below and changes nothing, whichever answer arrives
    // first.
    const auto ticket = _searches.next();
    _busy = true;
    _error.reset();
    redraw();
    VideoTmdbSearchBody body;
    body.q = query;
    body.mediaType = _item.series ? QStringLiteral("tv") : QStringLiteral("movie");
    // The year narrows the request only when it is known and positive.
    if (_item.year && *_item.year > 0) body.year = *_item.year;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<VideoTmdbSearchResponse> asking = client->videoTmdbSearch(body);
        VideoTmdbSearchResponse answer = co_await std::move(asking);
        // The order of the test matters: _searches is a member, so it may be read only once the
        // dialog is known to exist. An outdated search also leaves _busy alone, as the newer one
        // still needs it.
        if (!self || !_searches.isLatest(ticket)) co_return;
        _items = std::move(answer.items);
        _configured = answer.configured;
    } catch (...) {
        if (!self || !_searches.isLatest(ticket)) co_return;
        _error = std::current_exception();
    }
    _busy = false;
    redraw();
}

// Takes the candidate by value, so it survives the wait even if the row that was clicked is
// rebuilt.
QCoro::Task<void> VideoTmdbMatchDialog::apply(VideoTmdbCandidate candidate) {
    QPointer<VideoTmdbMatchDialog> self(this);
    // A search still on its way must not land after the choice.
    _searches.dropPending();
    // Going busy swaps the list for the spinner, so no second candidate can be clicked while this
    // one is applied.
    _busy = true;
    redraw();
    VideoScrapeBody body;
    body.id = _item.id;
    body.mode = QStringLiteral("force");
    // Anything other than "tv", an empty type included, is sent as "movie".
    body.mediaType = candidate.mediaType == QLatin1String("tv") ? QStringLiteral("tv") : QStringLiteral("movie");
    body.tmdbId = candidate.tmdbId;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<VideoScrapeResponse> asking = client->videoScrapeStart(body);
        const VideoScrapeResponse answer = co_await std::move(asking);
        if (!self) co_return;
        // An absent status counts as not scraped, just like any other text.
        const bool scraped = answer.status && lenient::jsonText(*answer.status) == QLatin1String("scraped");
        // The outcome is shown on the parent, since this dialog closes on the next line.
        if (!scraped) showScrapeOutcome(parentWidget(), answer);
        done(scraped ? QDialog::Accepted : QDialog::Rejected);
        co_return;
    } catch (...) {
        if (!self) co_return;
        _error = std::current_exception();
    }
    // Reached only after an exception: the dialog stays open with the error and the candidates,
    // ready for another try.
    _busy = false;
    redraw();
}

QCoro::Task<bool> showTmdbMatchDialog(QWidget* context, ApiSession& session, VideoItem item) {
    auto* dialog = new VideoTmdbMatchDialog(session, std::move(item), context);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // Cancelling, a missing result code and an answer other than scraped all come out as false.
    const bool scraped = code && *code == QDialog::Accepted;
    co_return scraped;
}

}  // namespace nas

#include "moc_video_scrape_dialogs.cpp"

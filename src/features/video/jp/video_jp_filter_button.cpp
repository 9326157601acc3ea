/*
 * A toolbar button that opens a filter sheet for the performer list and reports what the user
 * changed. The button loads the library's facets through _load(), and _openSheet() hands them to
 * the sheet with a copy of the current state. The sheet edits only its own pending choice and
 * rebuilds its body after each tap. Once the sheet is accepted, the button compares that choice
 * with its state and calls a callback for each part that differs. It does not store the new choice
 * itself: its state changes only through setState(), which also refreshes the highlight.
 */
#include "features/video/jp/video_jp_filter_button.h"

#include "core/api_session.h"
#include "core/signal_or_gone.h"
#include "features/video/labels/video_genre_labels.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// A null key means that no translation is known for the value, so the server's own text is shown.
QString labelOr(const char* key, const QString& fallback) { return key ? t(key) : fallback; }

const char* resolutionLabel(const QString& key) {
    if (key == QLatin1String("4k")) return "video.filter.res4k";
    if (key == QLatin1String("1080")) return "video.filter.res1080";
    return nullptr;
}

const char* tagLabel(const QString& key) {
    if (key == QLatin1String("uncensored")) return "video.filter.uncensored";
    if (key == QLatin1String("cracked")) return "video.filter.cracked";
    if (key == QLatin1String("ltx")) return "video.filter.ltx";
    return nullptr;
}

// The single mapping from facet to field, shared by reading and writing. The pointer leads into
// the caller's filter and is valid only as long as that object.
QString* fieldOf(VideoJpFacet facet, VideoJpFilter& filter) {
    switch (facet) {
    case VideoJpFacet::resolution: return &filter.resolution;
    case VideoJpFacet::tag: return &filter.jpTag;
    case VideoJpFacet::source: return &filter.sourceId;
    case VideoJpFacet::genre: return &filter.genre;
    }
    // Reached only by a value outside the four enumerators.
    return &filter.genre;
}

}  // namespace

// Covers the four facet fields only; the two flags are not part of the filter, so highlighted()
// tests them separately.
bool isNotEmpty(const VideoJpFilter& f) { return !f.resolution.isEmpty() || !f.jpTag.isEmpty() || !f.sourceId.isEmpty() || !f.genre.isEmpty(); }

bool sameFilter(const VideoJpFilter& a, const VideoJpFilter& b) {
    return a.resolution == b.resolution && a.jpTag == b.jpTag && a.sourceId == b.sourceId && a.genre == b.genre;
}

// Returns the translation key, not the text. The sheet translates it for the heading and also
// builds the row's object name from it, so that name stays the same in every language.
QString _facetLabel(VideoJpFacet facet) {
    switch (facet) {
    case VideoJpFacet::resolution: return QStringLiteral("video.filter.resolution");
    case VideoJpFacet::tag: return QStringLiteral("video.filter.tag");
    case VideoJpFacet::source: return QStringLiteral("video.filter.source");
    case VideoJpFacet::genre: return QStringLiteral("video.filter.genre");
    }
    return {};
}

// The filter is taken by value, so the caller's object stays as it was until the result is
// assigned back. With the resolution facet and "1080", only `resolution` changes in the returned
// copy.
VideoJpFilter _with(VideoJpFacet facet, const QString& value, VideoJpFilter filter) {
    *fieldOf(facet, filter) = value;
    return filter;
}

// The const_cast only lets fieldOf() serve a const filter as well; the field is read and copied,
// not written.
QString facetValue(VideoJpFacet facet, const VideoJpFilter& filter) { return *fieldOf(facet, const_cast<VideoJpFilter&>(filter)); }

// The first of each pair goes into the filter, the second is what the chip shows. A resolution or
// tag without a translation shows its key.
std::vector<std::pair<QString, QString>> _options(VideoJpFacet facet, const std::optional<VideoFacetsResponse>& facets) {
    std::vector<std::pair<QString, QString>> out;
    if (!facets) return out;
    switch (facet) {
    case VideoJpFacet::resolution:
        for (const auto& r : facets->resolutions) out.emplace_back(r.key, labelOr(resolutionLabel(r.key), r.key));
        break;
    case VideoJpFacet::tag:
        for (const auto& tag : facets->tags) out.emplace_back(tag.key, labelOr(tagLabel(tag.key), tag.key));
        break;
    case VideoJpFacet::source:
        // Sources are labelled by position, counted from 1: the source at index 0 gets n = 1,
        // while its id remains the value. The number thus follows the order of the response, not
        // the id.
        for (size_t i = 0; i < facets->sources.size(); ++i)
            out.emplace_back(facets->sources[i].id, nas::tr(QStringLiteral("video.filter.sourceN"), {{QStringLiteral("n"), qint64(i + 1)}}));
        break;
    case VideoJpFacet::genre:
        for (const auto& g : facets->genres) out.emplace_back(g.name, genreLabel(g.name));
        break;
    }
    return out;
}

// The constructor sets up the fixed actions first and draws the body last, since redraw() reads
// both _choice and _facets.
VideoJpFilterSheet::VideoJpFilterSheet(QWidget* parent, VideoJpFilterChoice start, std::optional<VideoFacetsResponse> facets)
    : ui::NasTitledDialog(t("video.list.filter"), parent), _choice(std::move(start)), _facets(std::move(facets)) {
    setObjectName(QStringLiteral("videoJpFilterSheet"));
    // The sheet is deleted after it closes, so code that waits for it must hold a guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // Resetting clears the pending choice and leaves the sheet open; nothing reaches the button
    // until OK is pressed.
    auto* reset = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { this->reset(); }), ui::translated("video.list.reset"));
    reset->setLeadingIcon(ui::NasIcon::refresh, 18);
    reset->setObjectName(QStringLiteral("videoJpFilterReset"));
    actions()->addWidget(reset);
    actions()->addStretch(1);
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { accept(); }), ui::translated("common.ok"));
    ok->setObjectName(QStringLiteral("videoJpFilterOk"));
    actions()->addWidget(ok);
    redraw();
}

void VideoJpFilterSheet::setChoice(VideoJpFilterChoice choice) {
    _choice = std::move(choice);
    redraw();
}

// A default choice has four empty facet fields and both flags off.
void VideoJpFilterSheet::reset() { setChoice({}); }

// Builds the whole body anew from _choice instead of updating single chips. Since each facet holds
// one string, picking an option replaces the former one and the redraw shows the old chip as
// unselected.
void VideoJpFilterSheet::redraw() {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(bodySizeFor(parentWidget(), QSize(460, 360)));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(6);
    const auto chipRow = [&] {
        auto* row = new QWidget;
        new ui::NasFlowLayout(8, row, 8);
        column->addWidget(row);
        return row;
    };
    QWidget* flags = chipRow();
    const auto chip = [this](QWidget* row, const QString& label, bool selected, const QString& name, std::function<void()> tap) {
        // The tap is put off to the next turn of the event loop because it ends in redraw(), which
        // replaces the body holding this very chip while its handler would still be running. With
        // `this` as context, a tap still pending when the sheet is destroyed is dropped. The
        // chip's own bool is ignored: _choice decides.
        auto* c = new ui::NasChip(label, selected, [this, tap = std::move(tap)](bool) { QTimer::singleShot(0, this, tap); });
        c->setObjectName(name);
        row->layout()->addWidget(c);
    };
    chip(flags, t("video.jp.favorites"), _choice.favoritesOnly, QStringLiteral("favoritesOnly"), [this] {
        _choice.favoritesOnly = !_choice.favoritesOnly;
        redraw();
    });
    chip(flags, t("video.jp.onlyUnwatched"), _choice.unwatchedOnly, QStringLiteral("unwatchedOnly"), [this] {
        _choice.unwatchedOnly = !_choice.unwatchedOnly;
        redraw();
    });
    column->addSpacing(8);
    for (const VideoJpFacet facet : kVideoJpFacets) {
        column->addWidget(ui::makeLabel(nas::tr(_facetLabel(facet)), 13, QFont::DemiBold, ui::NasTextColor::onSurface()));
        QWidget* row = chipRow();
        row->setObjectName(QStringLiteral("facet:") + _facetLabel(facet));
        // An empty value means no restriction, which selects the "all" chip.
        const QString current = facetValue(facet, _choice.filter);
        chip(row, t("video.filter.all"), current.isEmpty(), QStringLiteral("all"), [this, facet] {
            _choice.filter = _with(facet, QString(), _choice.filter);
            redraw();
        });
        const auto options = _options(facet, _facets);
        // Taken both when the facets could not be loaded and when the library has none for this
        // group; the "all" chip remains either way.
        if (options.empty()) {
            auto* none = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.filter.noOptions"));
            none->setObjectName(QStringLiteral("noOptions"));
            row->layout()->addWidget(none);
        }
        // The value is copied into the handler because `options` is gone by the time of a tap.
        // Tapping a selected option sets the same value again; only "all" or a reset clears it.
        for (const auto& [value, label] : options)
            chip(row, label, current == value, QStringLiteral("option:") + value, [this, facet, value = value] {
                _choice.filter = _with(facet, value, _choice.filter);
                redraw();
            });
    }
    column->addStretch(1);
    scroll->setWidget(content);
    setBody(scroll);
}

VideoJpFilterButton::VideoJpFilterButton(ApiSession& session, Params params, QWidget* parent)
    : QWidget(parent), _session(session), _p(std::move(params)) {
    setObjectName(QStringLiteral("videoJpFilterButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _button = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::filterList, {.box = 34, .iconSize = 19, .radius = 17}, QString(),
                                    [this] { runDetached(_openSheet()); }), ui::translated("video.list.filter"));
    layout->addWidget(_button);
    // The tint is copied from the theme: copied again after a switch of scheme.
    ui::followScheme(this, [this] { restyle(); });
    // Fetched once at creation, so that the sheet opens with the facets at hand.
    runDetached([](QPointer<VideoJpFilterButton> self) -> QCoro::Task<void> {
        // The pointer is a parameter, not a capture: parameters are copied into the coroutine's
        // frame, while captures would die with the temporary lambda at the first suspension. The
        // result is ignored because _load() keeps the facets itself.
        if (!self) co_return;
        QCoro::Task<std::optional<VideoFacetsResponse>> loading = self->_load();
        co_await std::move(loading);
    }(this));
}

// Calls no callbacks, so an owner can call it from within onChanged without starting a loop.
void VideoJpFilterButton::setState(const VideoJpFilter& filter, bool favoritesOnly, bool unwatchedOnly) {
    _p.filter = filter;
    _p.favoritesOnly = favoritesOnly;
    _p.unwatchedOnly = unwatchedOnly;
    restyle();
}

bool VideoJpFilterButton::highlighted() const { return isNotEmpty(_p.filter) || _p.favoritesOnly || _p.unwatchedOnly; }

// Must run after each change to _p, as the highlight is not computed on painting. HexArgb keeps
// the alpha in the style sheet's colour, and the 17px radius is half of the 34 box, which makes a
// circle.
void VideoJpFilterButton::restyle() {
    const QColor primary = ui::nasTheme(this).colors.primary;
    _button->setIconColor(highlighted() ? std::optional<QColor>(primary) : std::nullopt);
    QColor tint = primary;
    tint.setAlphaF(0.14);
    _button->setStyleSheet(highlighted() ? QStringLiteral("background: %1; border-radius: 17px;").arg(tint.name(QColor::HexArgb)) : QString());
}

// Answers from the kept facets, from a fetch under way, or by a new fetch. A failure returns
// nullopt and is not kept, so a later call asks again.
QCoro::Task<std::optional<VideoFacetsResponse>> VideoJpFilterButton::_load() {
    QPointer<VideoJpFilterButton> self(this);
    if (_facets) co_return _facets;
    if (_fetching) {
        // One fetch for every caller: wait for the one under way.
        QCoro::Task<SignalOutcome<>> settling = signalOrGone(this, &VideoJpFilterButton::facetsSettled);
        co_await std::move(settling);
        // The wait also ends when the button is destroyed, so the members may be read only after
        // this check. If the shared fetch failed, _facets is still empty and this caller gets
        // nullopt without a retry.
        if (!self) co_return std::nullopt;
        std::optional<VideoFacetsResponse> settled = _facets;
        co_return settled;
    }
    // Set before the first suspension, so that a call arriving during the request takes the
    // waiting branch above.
    _fetching = true;
    // The local shared pointer keeps the client alive across the await, even if the button goes
    // away meanwhile.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<VideoFacetsResponse> answer;
    try {
        QCoro::Task<VideoFacetsResponse> asking = client->videoFacets(_p.libraryId);
        answer = co_await std::move(asking);
    } catch (...) {
        // Silent: the sheet opens with empty groups and the next opening tries again.
    }
    if (!self) co_return answer;
    // The flag and the facets must be settled before the signal, because waiting callers resume on
    // it and read _facets.
    _fetching = false;
    if (answer) _facets = answer;
    emit facetsSettled();
    co_return answer;
}

QCoro::Task<void> VideoJpFilterButton::_openSheet() {
    QPointer<VideoJpFilterButton> self(this);
    QCoro::Task<std::optional<VideoFacetsResponse>> loading = _load();
    std::optional<VideoFacetsResponse> facets = co_await std::move(loading);
    if (!self) co_return;
    // Taken after the wait, so a setState() made during loading is included.
    const VideoJpFilterChoice start{_p.filter, _p.favoritesOnly, _p.unwatchedOnly};
    QPointer<VideoJpFilterSheet> sheet = new VideoJpFilterSheet(this, start, std::move(facets));
    QCoro::Task<std::optional<int>> waiting = ui::awaitNasDialog(sheet);
    const std::optional<int> code = co_await std::move(waiting);
    // Nothing is reported when the sheet is dismissed or destroyed. Its choice is copied right
    // below, while the sheet still exists.
    if (!self || !sheet || !code || *code != QDialog::Accepted) co_return;
    const VideoJpFilterChoice chosen = sheet->choice();
    // The copy keeps the comparisons and the callbacks themselves independent of what a callback
    // does, such as calling setState() or deleting the button. If only favoritesOnly was switched,
    // only onFavoritesOnlyChanged runs.
    const Params before = _p;
    if (!sameFilter(chosen.filter, before.filter) && before.onChanged) before.onChanged(chosen.filter);
    if (chosen.favoritesOnly != before.favoritesOnly && before.onFavoritesOnlyChanged) before.onFavoritesOnlyChanged(chosen.favoritesOnly);
    if (chosen.unwatchedOnly != before.unwatchedOnly && before.onUnwatchedOnlyChanged) before.onUnwatchedOnlyChanged(chosen.unwatchedOnly);
}

}  // namespace nas

#include "moc_video_jp_filter_button.cpp"

/*
 * Lets the user edit a copy of a list filter through rows of chips. A tap changes the draft and
 * then rebuilds the whole chip area from it, so what a chip shows always derives from the draft.
 * The chip handlers keep references into the draft, which therefore has to live in the sheet and
 * not in the widgets being replaced. Sizing measures the sections already built, so the
 * constructor builds them before the sheet is first shown.
 */
#include "features/video/list/video_filter_sheet.h"

#include "features/video/labels/video_genre_labels.h"
#include "features/video/labels/video_region_labels.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

// Keeps first-seen order and drops empty texts: "US", "", "US", "FR" ends as "US", "FR". The
// search is linear.
void appendOnce(QStringList& values, const QString& value) {
    if (!value.isEmpty() && !values.contains(value)) values.push_back(value);
}

// Translates a key by exact, case-sensitive match. An unlisted key is shown as it stands: "1080"
// gets its translated text, while "720" stays "720".
QString label(const QString& key, std::initializer_list<std::pair<const char*, const char*>> known) {
    for (const auto& [value, textKey] : known)
        if (key == QLatin1String(value)) return t(textKey);
    return key;
}

}  // namespace

VideoFilterSamples VideoFilterSamples::of(const std::vector<VideoItem>& items) {
    VideoFilterSamples samples;
    for (const VideoItem& item : items) {
        // A missing year and a year of 0 or below are left out, which keeps the text "0" free for
        // the no-year chip.
        if (item.year && *item.year > 0) appendOnce(samples.years, QString::number(*item.year));
        for (const QString& genre : item.genres) appendOnce(samples.genres, genre);
        for (const QString& region : item.regions) appendOnce(samples.regions, region);
    }
    // Compared as text, so four-digit years run newest first.
    std::sort(samples.years.begin(), samples.years.end(), std::greater<>());
    return samples;
}

namespace video_filter {

// removeOne tells whether it found the value, so one call both tests and removes.
void toggle(QStringList& values, const QString& value) {
    if (!values.removeOne(value)) values.push_back(value);
}

// One overlap is enough: a draft holding only "US" lights the chip of a group with "US" and "美国".
// An empty group is never chosen.
bool groupChosen(const QStringList& chosen, const QStringList& values) {
    return std::any_of(values.begin(), values.end(), [&](const QString& v) { return chosen.contains(v); });
}

// A partly chosen group is cleared by the tap, not completed. With "US" chosen out of "US" and
// "美国", the first tap removes it and the next adds both.
void toggleGroup(QStringList& chosen, const QStringList& values) {
    if (groupChosen(chosen, values)) {
        for (const QString& v : values) chosen.removeAll(v);
    } else {
        for (const QString& v : values) appendOnce(chosen, v);
    }
}

// Test and toggle expand the raw values through the same function, so both work on the texts that
// the draft really holds.
bool regionChosen(const QStringList& chosen, const QStringList& rawValues) { return groupChosen(chosen, regionQueryValues(rawValues)); }

void toggleRegion(QStringList& chosen, const QStringList& rawValues) { toggleGroup(chosen, regionQueryValues(rawValues)); }

// An unset flag equals neither true nor false. From unset, tapping false gives false, tapping true
// then switches it to true, and tapping true again unsets it.
void toggleFlag(std::optional<bool>& flag, bool value) {
    if (flag == value)
        flag.reset();
    else
        flag = value;
}

void reset(VideoListFilter& filter) { filter = VideoListFilter{}; }

}  // namespace video_filter

// Builds the lasting parts once: heading, scroll area and buttons. The sections come from rebuild,
// called last because it needs `_content` in place.
VideoFilterSheet::VideoFilterSheet(VideoListFilter filter, VideoFilterSamples samples,
                                   std::optional<VideoFacetsResponse> facets, bool jpMode, QWidget* parent)
    : ui::NasDialogFrame(parent, t("video.list.filter")),
      _draft(std::move(filter)),
      _samples(std::move(samples)),
      _facets(std::move(facets)),
      _jpMode(jpMode) {
    setObjectName(QStringLiteral("videoFilterSheet"));
    // At most the window's size less a margin: a narrow window still shows the whole sheet.
    const QSize room = parent ? parent->window()->size() - QSize(24, 24) : QSize(520, 420);
    // The minimum gives way to a small window: 800 by 400 leaves room for 776 by 376, so the
    // minimum becomes 520 by 376.
    setMinimumSize(std::min(520, room.width()), std::min(420, room.height()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    column->addWidget(ui::kept(ui::makeLabel(QString(), 16, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("video.list.filter")));
    auto* scroll = _scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    _content = new QVBoxLayout(holder);
    _content->setContentsMargins(0, 0, 0, 0);
    // This stretch takes up the spare height below the sections. It stays last because rebuild
    // inserts the body at index 0.
    _content->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    // This button stands outside `_body`, so it may rebuild at once; a chip may not, as the
    // rebuild discards it. The sheet stays open and only the draft is emptied.
    auto* resetButton = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] {
        video_filter::reset(_draft);
        rebuild();
    }), ui::translated("video.list.reset"));
    resetButton->setObjectName(QStringLiteral("videoFilterReset"));
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { accept(); }), ui::translated("common.ok"));
    ok->setObjectName(QStringLiteral("videoFilterOk"));
    actions->addWidget(resetButton);
    actions->addStretch(1);
    actions->addWidget(ok);
    column->addLayout(actions);
    rebuild();
}

QSize VideoFilterSheet::sizeHint() const {
    const QSize room = parentWidget() ? parentWidget()->window()->size() - QSize(24, 24) : QSize(720, 900);
    // At most 640 wide: a window 600 wide leaves 576, which is above the minimum of 520 and is
    // taken as it is.
    const int width = std::max(minimumWidth(), std::min(640, room.width()));
    const QWidget* holder = _scroll->widget();
    const int inner = width - 40;  // the column's side margins
    // Wrapped chip rows grow taller as the sheet gets narrower, so the height is asked for at the
    // width the sections will really have.
    const int contentHeight = holder->hasHeightForWidth() ? holder->heightForWidth(inner) : holder->sizeHint().height();
    // The sheet's own lines (title, buttons, margins) around the sections, which show whole when the window allows.
    const int chrome = layout()->sizeHint().height() - _scroll->sizeHint().height();
    // In a window 700 high the room is 676. With 150 around the sections and 700 of sections, the
    // wanted 850 is cut to 676 and the sections scroll.
    return {width, std::max(minimumHeight(), std::min(room.height(), chrome + contentHeight))};
}

// A spontaneous event comes from the window system, for example when a minimised window is
// restored; it leaves the current size alone.
void VideoFilterSheet::showEvent(QShowEvent* event) {
    // A window's own sizing stops at two thirds of the screen, which squeezes the sections into a scroll box; the
    // sheet takes its hint (the window's room) before it is placed over the window.
    if (!event->spontaneous()) resize(sizeHint());
    ui::NasDialogFrame::showEvent(event);
}

// Replaces the body with one made from the current draft. It must not run inside a chip's own
// event, since that chip belongs to the body discarded here; addChip queues its handlers for this
// reason.
void VideoFilterSheet::rebuild() {
    // Null on the first run, which the constructor makes.
    if (_body) ui::discardWidget(_body);
    _body = new QWidget;
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    _content->insertWidget(0, _body);

    // Without facets an empty response stands in. A facet section still appears when the draft
    // holds a choice for it, so that its All chip can clear that choice.
    const VideoFacetsResponse facets = _facets.value_or(VideoFacetsResponse{});
    std::vector<std::pair<QString, QString>> resolutions, tags, sources;
    for (const auto& r : facets.resolutions)
        resolutions.emplace_back(r.key, label(r.key, {{"4k", "video.filter.res4k"}, {"1080", "video.filter.res1080"}}));
    for (const auto& tag : facets.tags)
        tags.emplace_back(tag.key, label(tag.key, {{"uncensored", "video.filter.uncensored"}, {"cracked", "video.filter.cracked"},
                                                   {"ltx", "video.filter.ltx"}}));
    // Sources are named by position and chosen by id: the second one is shown with n = 2 while its
    // chip carries the id.
    for (size_t i = 0; i < facets.sources.size(); ++i)
        sources.emplace_back(facets.sources[i].id, nas::tr(QStringLiteral("video.filter.sourceN"), {{QStringLiteral("n"), qint64(i + 1)}}));
    if (!resolutions.empty() || !_draft.resolution.isEmpty())
        column->addWidget(section(t("video.filter.resolution"), facetChips("res", resolutions, _draft.resolution)));
    if (!tags.empty() || !_draft.jpTag.isEmpty())
        column->addWidget(section(t("video.filter.tag"), facetChips("tag", tags, _draft.jpTag)));
    // One source is no choice.
    if (sources.size() >= 2 || !_draft.sourceId.isEmpty())
        column->addWidget(section(t("video.filter.source"), facetChips("source", sources, _draft.sourceId)));
    // In this mode the genres come from the facets and allow one choice, in place of the multiple
    // choice from the samples further down. facetChips edits a single QString and so cannot serve
    // the genre list; the chips are built here, with the first entry as the current one.
    if (_jpMode) {
        std::vector<std::pair<QString, QString>> genres;
        for (const auto& g : facets.genres) genres.emplace_back(g.name, genreLabel(g.name));
        const QString current = _draft.genres.value(0);
        if (!genres.empty() || !current.isEmpty()) {
            // Single choice: the chosen genre replaces the set.
            auto* chips = new QWidget;
            auto* flow = new ui::NasFlowLayout(8, chips, 8);
            addChip(chips, QStringLiteral("filterChip:genre:*"), t("video.filter.all"), current.isEmpty(), [this] {
                _draft.genres.clear();
                rebuild();
            });
            for (const auto& [value, text] : genres)
                addChip(chips, QStringLiteral("filterChip:genre:") + value, text, current == value, [this, value] {
                    // Sets and does not toggle: tapping the chosen genre keeps it, and the All
                    // chip clears it.
                    _draft.genres = QStringList{value};
                    rebuild();
                });
            if (genres.empty()) flow->addWidget(ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.filter.noOptions")));
            column->addWidget(section(t("video.filter.genre"), chips));
        }
    }
    // The note does not replace the sections: the year row below still offers its All and no-year
    // chips.
    if (!_jpMode && _samples.empty()) {
        auto* note = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.list.filter.empty"));
        note->setObjectName(QStringLiteral("videoFilterEmpty"));
        column->addWidget(note);
    }
    column->addWidget(section(t("video.list.filter.years"),
                              valueChips("years", _samples.years, _draft.years, t("video.list.filter.noYear"))));
    if (!_jpMode) {
        // The empty function makes each chip use its option's own values.
        column->addWidget(section(t("video.list.filter.genres"), optionChips("genres", groupGenres(_samples.genres), _draft.genres, {})));
    }
    // Regions need the expansion, as the list request has to match every spelling of a region. The
    // locale is read on each rebuild, so the labels follow the current language.
    column->addWidget(section(t("video.list.filter.regions"),
                              optionChips("regions", groupRegions(_samples.regions, I18n::instance().locale()), _draft.regions, regionQueryValues)));
    column->addWidget(stateChips());
}

// Adding `chips` to the column makes it a child of the returned box, so it is deleted together
// with the box.
QWidget* VideoFilterSheet::section(const QString& title, QWidget* chips) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(ui::makeLabel(title, 13, QFont::DemiBold, ui::NasTextColor::onSurface()));
    column->addWidget(chips);
    return box;
}

// `wrap` must already have its layout, because the chip is added through it. The new state that
// the chip reports is ignored; the rebuild works out the selection from the draft.
void VideoFilterSheet::addChip(QWidget* wrap, const QString& name, const QString& text, bool selected, std::function<void()> onTap) {
    // Chip changes rebuild the sheet; the rebuild waits until the tapped chip has finished its event.
    auto* chip = new ui::NasChip(text, selected, [this, onTap = std::move(onTap)](bool) {
        // The queued call holds its own copy of `onTap`, so the captures last even when the
        // rebuild discards the chip. With the sheet as receiver, Qt drops the call if the sheet is
        // destroyed first.
        QMetaObject::invokeMethod(this, onTap, Qt::QueuedConnection);
    });
    chip->setObjectName(name);
    wrap->layout()->addWidget(chip);
}

// `chosen` is used by the handlers long after this call, so it must be a member of `_draft`, never
// a local list. A chosen value missing from `values` gets no chip but keeps All unlit, and tapping
// All removes it.
QWidget* VideoFilterSheet::valueChips(const char* sectionName, const QStringList& values, QStringList& chosen,
                                      const QString& emptyLabel) {
    auto* chips = new QWidget;
    new ui::NasFlowLayout(8, chips, 8);
    const QString prefix = QStringLiteral("filterChip:%1:").arg(QLatin1String(sectionName));
    addChip(chips, prefix + QLatin1Char('*'), t("video.list.filter.all"), chosen.isEmpty(), [this, &chosen] {
        chosen.clear();
        rebuild();
    });
    for (const QString& value : values)
        addChip(chips, prefix + value, value, chosen.contains(value), [this, &chosen, value] {
            video_filter::toggle(chosen, value);
            rebuild();
        });
    // The chip stands for "0", which cannot clash with a sampled year since those are above 0. An
    // empty label leaves the chip out.
    if (!emptyLabel.isEmpty())
        addChip(chips, prefix + QLatin1Char('0'), emptyLabel, chosen.contains(QStringLiteral("0")), [this, &chosen] {
            video_filter::toggle(chosen, QStringLiteral("0"));
            rebuild();
        });
    return chips;
}

// Single choice, where an empty `current` means none. Tapping another chip replaces the choice,
// and only All clears it. `current` must be a member of the draft, because the handlers keep the
// reference.
QWidget* VideoFilterSheet::facetChips(const char* sectionName, const std::vector<std::pair<QString, QString>>& options, QString& current) {
    auto* chips = new QWidget;
    auto* flow = new ui::NasFlowLayout(8, chips, 8);
    const QString prefix = QStringLiteral("filterChip:%1:").arg(QLatin1String(sectionName));
    addChip(chips, prefix + QLatin1Char('*'), t("video.filter.all"), current.isEmpty(), [this, &current] {
        current.clear();
        rebuild();
    });
    for (const auto& [value, text] : options)
        addChip(chips, prefix + value, text, current == value, [this, &current, value] {
            current = value;
            rebuild();
        });
    if (options.empty()) flow->addWidget(ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.filter.noOptions")));
    return chips;
}

// Multiple choice over groups of texts. As in valueChips, the handlers keep `chosen` by reference,
// so it must belong to the draft.
QWidget* VideoFilterSheet::optionChips(const char* sectionName, const std::vector<LabelOption>& options, QStringList& chosen,
                                       const std::function<QStringList(const QStringList&)>& queryValues) {
    auto* chips = new QWidget;
    new ui::NasFlowLayout(8, chips, 8);
    const QString prefix = QStringLiteral("filterChip:%1:").arg(QLatin1String(sectionName));
    addChip(chips, prefix + QLatin1Char('*'), t("video.list.filter.all"), chosen.isEmpty(), [this, &chosen] {
        chosen.clear();
        rebuild();
    });
    for (const LabelOption& option : options) {
        // One chip stands for every text of its group: choosing it matches them all.
        const QStringList values = queryValues ? queryValues(option.values) : option.values;
        // `values` is copied into the handler, since the list and the options behind it are gone
        // by the time of a tap.
        addChip(chips, prefix + option.label, option.label, video_filter::groupChosen(chosen, values), [this, &chosen, values] {
            video_filter::toggleGroup(chosen, values);
            rebuild();
        });
    }
    return chips;
}

QWidget* VideoFilterSheet::stateChips() {
    auto* chips = new QWidget;
    new ui::NasFlowLayout(8, chips, 8);
    // Each flag has two rows with opposite values. Both write the same member, so choosing watched
    // replaces unwatched; an unset flag lights neither.
    const struct {
        const char* name;
        const char* key;
        std::optional<bool> VideoListFilter::*flag;
        bool value;
    } rows[] = {{"scraped", "video.list.filter.scraped", &VideoListFilter::scraped, true},
                {"unscraped", "video.list.filter.unscraped", &VideoListFilter::scraped, false},
                {"watched", "video.list.filter.watched", &VideoListFilter::watched, true},
                {"unwatched", "video.list.filter.unwatched", &VideoListFilter::watched, false}};
    for (const auto& row : rows) {
        // The reference names the draft's own member, so the handler can keep it after this loop
        // and its table are gone.
        std::optional<bool>& flag = _draft.*(row.flag);
        const bool value = row.value;
        addChip(chips, QStringLiteral("filterChip:state:") + QLatin1String(row.name), t(row.key), flag == value, [this, &flag, value] {
            video_filter::toggleFlag(flag, value);
            rebuild();
        });
    }
    return chips;
}

}  // namespace nas

#include "moc_video_filter_sheet.cpp"

/*
 * Shows one film or series from a JSON map, and redraws by throwing the whole body away and
 * building it anew. The constructor lays out a fixed bar and an empty scrolling column, puts up a
 * spinner and starts load(). When the answer arrives, rebuild() reads the texts through shown(),
 * which gives the detail if there is one and the list row otherwise. Choosing a season or toggling
 * the wanted mark changes the state first and then calls rebuild() as well. The static text
 * helpers work on the map they are given and hold no state.
 */
#include "features/discover/detail/media_detail_page.h"

#include "core/display_labels.h"
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/core/discover_card_values.h"
#include "features/discover/discover_image_box.h"
#include "features/discover/discover_images.h"
#include "features/discover/discover_links.h"
#include "features/discover/discover_view_parts.h"
#include "features/discover/discover_openers.h"
#include "features/discover/header/discover_chips.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_picture_chip.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace nas::discover {

namespace {

constexpr int kHeaderHeight = 260;
// Written as alpha, red, green, blue; the leading FF makes it opaque, and fromRgba() keeps that
// alpha.
constexpr QRgb kOwnedGreen = 0xFF388E3C;

// Cuts the fraction towards zero, so 2.9 becomes 2. A null or a number written as text, such as
// "3", gives 0, which runtimeText() takes as unknown.
qint64 wholeOf(const Json& value) { return value.is_number() ? qint64(std::trunc(value.get<double>())) : 0; }

// Keeps only the strings of the array: ["US", 5, "GB"] gives "US / GB". A value that is no array
// gives an empty text, and infoRows() then leaves that row out.
QString joined(const Json& list) {
    QStringList parts;
    if (list.is_array())
        for (const Json& v : list)
            if (v.is_string()) parts << jsonString(v);
    return parts.join(QStringLiteral(" / "));
}

// `color` fixed and invalid: the label's own palette.
QLabel* textLabel(const QString& text, double points, ui::NasTextColor color = QColor(), bool bold = false) {
    // Created without a parent; the label gets one when it is added to a layout that sits on a
    // widget, and until then nothing else owns it.
    auto* label = new QLabel(text);
    ui::usePlainText(label);
    QFont f = label->font();
    // With 0 points the label keeps the size it was created with, as the bar's title and the
    // overview text do.
    if (points > 0) f.setPointSizeF(points);
    if (bold) f.setWeight(QFont::Bold);
    label->setFont(f);
    if (color.resolve(label).isValid()) ui::followTextColor(label, std::move(color));
    return label;
}

// The key goes through dtr() at each call, so a rebuild also fetches the heading anew.
QLabel* sectionTitle(const char* key) { return textLabel(dtr(key), 12, QColor(), true); }

// The dark gradient over the header picture, so that the white texts stay readable.
class HeaderShade : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        // The alpha runs from 13 of 255 (about 5 percent) at the top to 209 (about 82 percent) at
        // the bottom, where buildHeader() puts the texts.
        g.setColorAt(0, QColor(0, 0, 0, 13));
        g.setColorAt(1, QColor(0, 0, 0, 209));
        p.fillRect(rect(), g);
    }
};

}  // namespace

// Keeps the list row as _item, so there is something to show before the detail arrives and also
// when none comes.
MediaDetailPage::MediaDetailPage(DiscoverController& controller, QString mediaType, qint64 id, Json item, QWidget* parent)
    : QWidget(parent), _controller(&controller), _mediaType(std::move(mediaType)), _id(id), _item(std::move(item)) {
    setObjectName("mediaDetailPage");
    // The scroll area below is made transparent, so the page has to fill its own background.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 12, 6);
    bar->addWidget(new ui::NasIconButton(ui::NasIcon::arrowBack, {}, QString(), [this] { FullWindowRoute::closeRouteOf(this); }));
    // The bar stands outside _body, so a rebuild does not discard this label but only gives it a
    // new text.
    _title = textLabel(rowText(_item, "title"), 0, QColor(), true);
    bar->addWidget(_title, 1);
    column->addLayout(bar);
    auto* scroll = new QScrollArea(this);
    auto* content = new QWidget;
    _body = new QVBoxLayout(content);
    _body->setContentsMargins(0, 0, 0, 24);
    _body->setSpacing(12);
    ui::makeTransparentScroll(scroll, content);
    column->addWidget(scroll, 1);
    // rebuild() writes to _title and _body, so both must exist by now. _loading is still true, so
    // this first pass puts up only the spinner.
    rebuild();
    runDetached(load());
}

// Asks for the detail once and then replaces the spinner with the full page, whether or not the
// request brought anything.
QCoro::Task<void> MediaDetailPage::load() {
    // The page can be closed while the request runs. The guarded pointer turns null then, and no
    // member may be touched after the co_await before it has been checked.
    QPointer<MediaDetailPage> self(this);
    if (!_controller) co_return;
    // Started without waiting for it, so a slow favourites list does not hold back the detail.
    runDetached(_controller->loadFavorites());
    std::optional<Json> detail = co_await _controller->findDetail(_mediaType, _id);
    if (!self) co_return;
    // An answer that is no JSON object counts as no answer: _detail stays empty and shown() falls
    // back to the list row.
    _detail = detail && detail->is_object() ? std::move(detail) : std::nullopt;
    _loading = false;
    rebuild();
}

// Takes what stands before the first hyphen: "1999-03-31" gives "1999". An empty date gives an
// empty text, and the header then leaves the year out.
QString MediaDetailPage::yearText(const Json& map) { return rowText(map, "release_date").section(QLatin1Char('-'), 0, 0); }

// Returns an empty text when nothing is known, which tells buildHeader() to add no label.
QString MediaDetailPage::runtimeText(const Json& map, bool series) {
    if (series) {
        const qint64 seasons = wholeOf(rowValue(map, "number_of_seasons")), episodes = wholeOf(rowValue(map, "number_of_episodes"));
        // One known count is enough for the line: 3 seasons and 0 episodes still gives both parts,
        // the second with its 0.
        if (seasons <= 0 && episodes <= 0) return QString();
        return countedDtr(QStringLiteral("discover_count_seasons"), seasons) + QStringLiteral(" · ") +
               countedDtr(QStringLiteral("discover_count_episodes"), episodes);
    }
    const qint64 runtime = wholeOf(rowValue(map, "runtime"));
    return runtime > 0 ? QString::number(runtime) + QLatin1Char(' ') + dtr("discover_detail_minutes") : QString();
}

// Pairs each translation key with its value in the order of display. The keys stay untranslated
// here; buildInfo() passes them to dtr().
std::vector<std::pair<QString, QString>> MediaDetailPage::infoRows(const Json& map) {
    const std::pair<QString, QString> all[] = {
        {QStringLiteral("discover_release_date"), rowText(map, "release_date")},
        {QStringLiteral("discover_detail_status"), tmdbStatusLabel(rowText(map, "status"))},
        {QStringLiteral("discover_detail_language"), rowText(map, "original_language").toUpper()},
        {QStringLiteral("discover_detail_country"), joined(rowValue(map, "countries"))},
        {QStringLiteral("discover_detail_network"), joined(rowValue(map, "networks"))},
        {QStringLiteral("discover_detail_company"), joined(rowValue(map, "companies"))},
        {QStringLiteral("discover_detail_creator"), joined(rowValue(map, "created_by"))},
    };
    std::vector<std::pair<QString, QString>> out;
    // Trimming serves only the test for blanks; a row that is kept carries its value unchanged.
    for (const auto& row : all)
        if (!row.second.trimmed().isEmpty()) out.push_back(row);
    return out;
}

// Gives the sites in the fixed order of the table below, not in the order of the JSON, and leaves
// out those without an address.
std::vector<std::pair<QString, QString>> MediaDetailPage::links(const Json& map) {
    const Json& links = rowValue(map, "links");
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [key, label] : {std::pair{"tmdb", "TMDB"}, std::pair{"imdb", "IMDb"}, std::pair{"douban", "豆瓣"}})
        if (const QString url = rowText(links, key); !url.isEmpty()) out.emplace_back(QString::fromUtf8(label), url);
    return out;
}

QString MediaDetailPage::seasonLabel(const Json& season) {
    // Named by its number in the interface's language (the name comes in the catalogue's); season 0 holds the specials.
    const Json& number = rowValue(season, "season_number");
    // A real number is needed here, because wholeOf() turns anything else into 0 and a season
    // without a number would pass for the specials.
    if (number.is_number()) {
        const qint64 n = wholeOf(number);
        return n == 0 ? dtr("discover_detail_specials") : dtr("discover_detail_season_n").replace(QStringLiteral("{n}"), QString::number(n));
    }
    // Without a number the catalogue's own name is used, and without a name an "S" followed by
    // whatever text the number field gives.
    const QString name = rowText(season, "name");
    return name.isEmpty() ? QStringLiteral("S") + rowText(season, "season_number") : name;
}

// Joins the label, the episode count and, if known, the first air date. A missing episode count is
// shown as 0, while a missing date drops its separator too.
QString MediaDetailPage::seasonLine(const Json& season) {
    QString line = seasonLabel(season) + QStringLiteral(" · ") +
                   countedDtr(QStringLiteral("discover_count_episodes"), wholeOf(rowValue(season, "episode_count")));
    if (const QString air = rowText(season, "air_date"); !air.isEmpty()) line += QStringLiteral(" · ") + air;
    return line;
}

bool MediaDetailPage::openLink(const QString& url, const QWidget* teller) { return openDiscoverLink(url, teller); }

// The index is a position in the seasons array, not a season number: if the specials come first,
// index 0 means season 0. It is stored unchecked, and buildSeasons() brings it into range.
void MediaDetailPage::selectSeason(int index) {
    _season = index;
    rebuild();
}

// Waits for the controller and then rebuilds, because the star's text and icon are read from
// isFavorited() only while the buttons are built.
QCoro::Task<void> MediaDetailPage::toggleWanted() {
    QPointer<MediaDetailPage> self(this);
    if (!_controller) co_return;
    // A local copy lives in the coroutine's frame, so it outlasts the wait even if the page is
    // gone by then.
    const MediaRef media{_id, _mediaType};
    co_await _controller->toggleFavoriteByMediaId(media);
    if (self) rebuild();
}

// Runs detached: the page neither waits for the results view nor changes its own state.
void MediaDetailPage::searchTrackers() {
    if (_controller) runDetached(_showPtResults(this, *_controller, _id));
}

// Builds the body from the current state alone. Anything that must outlive a rebuild, such as the
// chosen season, therefore belongs in a member and not in a widget.
void MediaDetailPage::rebuild() {
    ui::discardLayoutItems(_body);
    // The detail may carry another title than the list row, so the bar is set again on each pass.
    _title->setText(rowText(shown(), "title"));
    // Stops here while the request runs, so the blocks below are first built once load() has
    // finished.
    if (_loading) {
        _body->addSpacing(80);
        _body->addWidget(new ui::NasSpinner(28, 3), 0, Qt::AlignHCenter);
        _body->addStretch(1);
        return;
    }
    // Puts a block into a box with 16 pixels at the left and right. It needs a real widget, so the
    // builders that may return null are tested before the call.
    const auto padded = [](QWidget* w) {
        auto* box = new QWidget;
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(16, 0, 16, 0);
        l->addWidget(w);
        return box;
    };
    // Added without the padding, so that the picture reaches both edges of the page.
    _body->addWidget(buildHeader());
    _body->addWidget(padded(buildActions()));
    auto* overview = new QWidget;
    auto* overviewColumn = new QVBoxLayout(overview);
    overviewColumn->setContentsMargins(0, 0, 0, 0);
    overviewColumn->addWidget(sectionTitle("discover_detail_overview"));
    const QString text = rowText(shown(), "overview").trimmed();
    auto* overviewText = textLabel(text.isEmpty() ? QStringLiteral("-") : text, 0);
    overviewText->setWordWrap(true);
    overviewColumn->addWidget(overviewText);
    _body->addWidget(padded(overview));
    // Only a series gets this block, even if the map of a film should carry seasons; a null from
    // buildSeasons() means there are none to show.
    if (_mediaType == QLatin1String("tv"))
        if (QWidget* seasons = buildSeasons()) _body->addWidget(padded(seasons));
    _body->addWidget(padded(buildInfo()));
    if (QWidget* cast = buildCast()) _body->addWidget(padded(cast));
    _body->addStretch(1);
}

// Stacks three layers in one grid cell: the backdrop, the shade and the texts. Later siblings are
// painted over earlier ones, so the order of the addWidget() calls must stay.
QWidget* MediaDetailPage::buildHeader() {
    const Json& map = shown();
    auto* header = new QWidget;
    header->setFixedHeight(kHeaderHeight);
    auto* stack = new QGridLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    // The backdrop and the small poster below both come from the row's poster, asked for with
    // different constants. The empty size leaves the backdrop's extent to the grid cell.
    auto* backdrop = new DiscoverImageBox(rowPosterUrl(map, QString::fromLatin1(kPosterDetail)),
                                          {QSize(), 0, true, std::nullopt, ui::NasIcon::none, ui::NasIcon::none});
    backdrop->setObjectName("detailBackdrop");
    stack->addWidget(backdrop, 0, 0);
    stack->addWidget(new HeaderShade, 0, 0);
    auto* front = new QWidget;
    auto* row = new QHBoxLayout(front);
    row->setContentsMargins(16, 16, 16, 16);
    auto* texts = new QVBoxLayout;
    // The stretch above the title pushes the texts down to where the shade is darkest.
    texts->addStretch(1);
    auto* title = discoverLinesLabel(rowText(map, "title"), 2, 18, QColor(Qt::white));
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    texts->addWidget(title);
    auto* facts = new QHBoxLayout;
    // White at 178 of 255, about 70 percent, so that the facts stand back behind the title.
    const QColor soft(255, 255, 255, 178);
    if (const QString year = yearText(map); !year.isEmpty()) facts->addWidget(textLabel(year, 10, soft));
    if (const QString runtime = runtimeText(map, _mediaType == QLatin1String("tv")); !runtime.isEmpty()) facts->addWidget(textLabel(runtime, 10, soft));
    // A score of 0 counts as no score and gets no chip. A score of 7.84 reads "★ 7.8", while its
    // colour is chosen from the unrounded number.
    if (const Json& vote = rowValue(map, "vote_average"); vote.is_number() && vote.get<double>() > 0) {
        const double score = vote.get<double>();
        // On the header's picture, as the grid's cards show the score on their posters.
        QFont pillFont = front->font();
        pillFont.setPointSizeF(9);
        pillFont.setWeight(QFont::DemiBold);
        auto* pill = new ui::NasPictureChip(QStringLiteral("★ ") + QString::number(score, 'f', 1), QColor::fromRgba(ratingColor(score)), pillFont);
        pill->setObjectName("detailScore");
        facts->addWidget(pill);
    }
    facts->addStretch(1);
    texts->addLayout(facts);
    auto* genres = new QWidget;
    auto* flow = new ui::NasFlowLayout(8, genres, 2);
    // Without a genres array the flow stays empty, but its widget is still added below.
    if (const Json& list = rowValue(map, "genres"); list.is_array())
        for (const Json& g : list) flow->addWidget(textLabel(rowText(g, "name"), 9, soft));
    texts->addWidget(genres);
    row->addLayout(texts, 1);
    // With 16 pixels of margin above and below, 228 of the header's 260 pixels are left, enough
    // for this poster of 156, which stands at the bottom.
    auto* poster = new DiscoverImageBox(rowPosterUrl(map, QString::fromLatin1(kPosterDetailSmall)),
                                        {QSize(104, 156), 8, false, QColor(0, 0, 0, 66), ui::NasIcon::none, ui::NasIcon::none});
    row->addWidget(poster, 0, Qt::AlignBottom);
    stack->addWidget(front, 0, 0);
    return header;
}

// Reads the wanted and owned marks from the controller at the time of building, so a change shows
// only after the next rebuild().
QWidget* MediaDetailPage::buildActions() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* search = new ui::NasButton(dtr("discover_search_pt"), ui::NasButton::Variant::filled, [this] { searchTrackers(); });
    search->setObjectName("detailSearchPt");
    search->setLeadingIcon(ui::NasIcon::download, 16);
    line->addWidget(search);
    // Decides both the text and the icon of the star button, so that the two agree. Without a
    // controller the title counts as not wanted.
    const bool wanted = _controller && _controller->isFavorited(_id, _mediaType);
    auto* star = new ui::NasButton(dtr(wanted ? "discover_sub_added" : "discover_sub_add"), ui::NasButton::Variant::outlined,
                                   [this] { runDetached(toggleWanted()); });
    star->setObjectName("detailWanted");
    star->setLeadingIcon(wanted ? ui::NasIcon::star : ui::NasIcon::starBorder, 16);
    line->addWidget(star);
    line->addStretch(1);
    if (_controller && _controller->isOwned(_id, _mediaType)) {
        auto* owned = textLabel(dtr("discover_owned"), 9, QColor::fromRgba(kOwnedGreen));
        owned->setObjectName("detailOwned");
        line->addWidget(owned);
    }
    return row;
}

// Returns null when there is no season to show, and rebuild() then leaves out the heading as well.
QWidget* MediaDetailPage::buildSeasons() {
    const Json& seasons = rowValue(shown(), "seasons");
    if (!seasons.is_array() || seasons.empty()) return nullptr;
    // _season survives rebuilds and selectSeason() does not check it, so it is brought into range
    // here: with 3 seasons an index of 5 becomes 2. The test for an empty array must come first,
    // since the upper bound would otherwise be -1, below the lower one.
    _season = std::clamp(_season, 0, int(seasons.size()) - 1);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionTitle("discover_detail_seasons"));
    auto* scroll = new QScrollArea;
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    // Each pill captures its own copy of `i`. A tap leads to selectSeason(), which rebuilds the
    // row with the new pill marked.
    for (int i = 0; i < int(seasons.size()); ++i)
        row->addWidget(new DiscoverPill(seasonLabel(seasons[std::size_t(i)]), {i == _season, true, ui::NasIcon::none}, [this, i] { selectSeason(i); }));
    row->addStretch(1);
    ui::makeTransparentScroll(scroll, chips);
    // A scroll bar would take its room out of the fixed 34 pixels and cover part of the pills.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(34);
    column->addWidget(scroll);
    // Describes only the selected season; the index is valid because of the clamp above.
    auto* line = textLabel(seasonLine(seasons[std::size_t(_season)]), 9);
    line->setObjectName("detailSeasonLine");
    column->addWidget(line);
    return box;
}

// Never returns null: the heading stands even when no row and no link is known.
QWidget* MediaDetailPage::buildInfo() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionTitle("discover_detail_info"));
    const ui::NasTextColor keyColor = ui::NasTextColor::secondary();
    // The keys in a column as wide as the widest of them (each whole, in either language), the values beside them.
    auto* rows = new QGridLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    // 96 is only the least width; a longer key widens the column, and the stretch gives the rest
    // of the width to the values.
    rows->setColumnMinimumWidth(0, 96);
    rows->setHorizontalSpacing(12);
    rows->setColumnStretch(1, 1);
    // Counts the rows that are really shown; infoRows() has already dropped the blank ones, so the
    // grid has no gaps.
    int at = 0;
    for (const auto& [key, value] : infoRows(shown())) {
        auto* keyLabel = textLabel(dtr(key), 9, keyColor);
        keyLabel->setObjectName("detailInfoKey");
        rows->addWidget(keyLabel, at, 0, Qt::AlignTop);
        auto* valueLabel = discoverLinesLabel(value, 2);
        rows->addWidget(valueLabel, at, 1);
        ++at;
    }
    column->addLayout(rows);
    const auto found = links(shown());
    // Without links no chip widget is made, so that no empty strip follows the rows.
    if (!found.empty()) {
        auto* chips = new QWidget;
        auto* flow = new ui::NasFlowLayout(8, chips, 6);
        for (const auto& [label, url] : found) {
            // The address is copied into the handler, because `found` is gone once this method
            // returns and the tap comes later.
            auto* chip = new DiscoverPill(label, {false, true, ui::NasIcon::none}, [this, url = url] { openLink(url, this); });
            chip->setObjectName("detailLink");
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }
    return box;
}

// Returns null for a missing or empty cast, as buildSeasons() does, so that no heading stands
// alone.
QWidget* MediaDetailPage::buildCast() {
    const Json& cast = rowValue(shown(), "cast");
    if (!cast.is_array() || cast.empty()) return nullptr;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionTitle("discover_detail_cast"));
    auto* scroll = new QScrollArea;
    auto* people = new QWidget;
    auto* row = new QHBoxLayout(people);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const ui::NasTextColor dim = ui::NasTextColor::secondary();
    for (const Json& person : cast) {
        auto* entry = new QWidget;
        // Photo and texts share this width of 84, so the entries line up whatever the length of a
        // name.
        entry->setFixedWidth(84);
        auto* entryColumn = new QVBoxLayout(entry);
        entryColumn->setContentsMargins(0, 0, 0, 0);
        entryColumn->setSpacing(2);
        auto* photo = new DiscoverImageBox(discoverImageUrl(rowText(person, "profile_url"), QString::fromLatin1(kCastPhoto)),
                                           {QSize(84, 84), 8, true, std::nullopt, ui::NasIcon::none, ui::NasIcon::none});
        photo->setObjectName("castPhoto");
        entryColumn->addWidget(photo);
        // Name and role are cut to one line of 84 pixels, ending in an ellipsis, instead of
        // wrapping and making one entry taller than its neighbours.
        const QFontMetrics metrics(font());
        entryColumn->addWidget(textLabel(metrics.elidedText(rowText(person, "name"), Qt::ElideRight, 84), 9));
        entryColumn->addWidget(textLabel(metrics.elidedText(rowText(person, "character"), Qt::ElideRight, 84), 8, dim));
        entryColumn->addStretch(1);
        row->addWidget(entry);
    }
    row->addStretch(1);
    ui::makeTransparentScroll(scroll, people);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The photo takes 84 of the 140 pixels, which leaves 56 for the name, the role and the
    // spacing.
    scroll->setFixedHeight(140);
    column->addWidget(scroll);
    return box;
}

}  // namespace nas::discover

#include "moc_media_detail_page.cpp"

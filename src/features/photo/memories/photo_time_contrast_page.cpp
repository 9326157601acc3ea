/*
 * Shows the photos taken on one month and day in different years. The constructor sets the date
 * and builds the header once; after that setMonth(), setDay() and the retry button go through
 * reload(), which starts _load(). _load() writes the outcome into _loading, _error and _years and
 * calls rebuild(), which turns these three into a spinner, an error, an empty state or the
 * comparison with its rows. Only the content below the header is replaced. The chosen date also
 * serves to tell a current answer from an outdated one.
 */
#include "features/photo/memories/photo_time_contrast_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "features/photo/memories/photo_section_grid.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

QString countText(qint64 count) { return countedText(QStringLiteral("photo.count"), count); }

// Both ends are included: numbers(1, 12) gives twelve entries, each with the number as its value
// and the same digits as its text.
std::vector<ui::NasDropdownItem> numbers(int from, int to) {
    std::vector<ui::NasDropdownItem> items;
    for (int n = from; n <= to; ++n) items.push_back({n, QString::number(n)});
    return items;
}

// A square that keeps its width as its height, filled by one child. It has no layout of its own: a layout would
// answer the height for a width in its place, and the cover inside has none, so the square would fold to nothing.
class SquareBox : public ui::NasPressable {
public:
    using ui::NasPressable::NasPressable;
    // Takes the child over as parent and places it by hand, since no layout does. Set it before
    // the box is shown: Qt does not show a child that is added to a visible parent.
    void setContent(QWidget* content) {
        _content = content;
        _content->setParent(this);
        _content->setGeometry(rect());
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    // Only a starting size; the Expanding policy given in _contrastTile() lets the layout widen
    // the box, and the height follows.
    QSize sizeHint() const override { return {200, 200}; }

protected:
    // The base class's own painting is left out, so the child is all that is seen.
    void paintEvent(QPaintEvent*) override {}
    // Correcting the height brings a second resize, where height and width agree and the
    // correction stops: 300 by 200 becomes 300 by 300. The child is fitted again each time.
    void resizeEvent(QResizeEvent* event) override {
        ui::NasPressable::resizeEvent(event);
        // Layouts inside a scroll area do not pass height-for-width down reliably: the box asks for its own height.
        if (height() != width()) setFixedHeight(width());
        if (_content) _content->setGeometry(rect());
    }

private:
    // Null until setContent(), so resizes before that must skip it; owned through the Qt parent
    // afterwards.
    QWidget* _content = nullptr;
};

}  // namespace

PhotoTimeContrastPage::PhotoTimeContrastPage(PhotoContext context, std::function<QDate()> today, QWidget* parent)
    : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoTimeContrastPage"));
    // An empty `today` falls back to the system's local date. _month and _day have no initial
    // value in the class and must be set before header() reads them for its pickers.
    const QDate now = today ? today() : QDate::currentDate();
    _month = now.month();
    _day = now.day();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    _column = new QVBoxLayout(body);
    _column->setContentsMargins(16, 12, 16, 16);
    _column->setSpacing(12);
    // The header takes index 0 and the stretch follows; rebuild() relies on this when it inserts
    // the content at index 1, between the two.
    _column->addWidget(header());
    _column->addStretch(1);
    layout->addWidget(photoScroll(body));
    // rebuild() does not touch the header, whose texts are bound to their translation keys through
    // ui::kept instead.
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    reload();
}

QWidget* PhotoTimeContrastPage::header() {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(ui::kept(ui::makeLabel({}, 17, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("photo.timeContrast.title")));
    auto* hint = ui::kept(ui::makeLabel({}, 13, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.timeContrast.hint"));
    hint->setWrapping(true);
    column->addWidget(hint);
    auto* pickers = new QWidget;
    auto* row = new ui::NasFlowLayout(10, pickers, 6);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(ui::kept(ui::makeLabel({}, 13, QFont::Normal, ui::NasTextColor::onSurface()), ui::translated("photo.timeContrast.pickDate")));
    // The object names given to the two pickers are how setMonth() and setDay() find them again;
    // renaming one here breaks that lookup silently.
    auto* month = new ui::NasDropdown({.value = _month, .items = numbers(1, 12), .onChanged = [this](const QVariant& v) { setMonth(v.toInt()); }});
    month->setObjectName(QStringLiteral("contrastMonth"));
    auto* day = new ui::NasDropdown({.value = _day, .items = numbers(1, 31), .onChanged = [this](const QVariant& v) { setDay(v.toInt()); }});
    day->setObjectName(QStringLiteral("contrastDay"));
    row->addWidget(month);
    row->addWidget(day);
    column->addWidget(pickers);
    return new ui::NasCard(inner);
}

// Works for the picker and for a caller in code alike: the box is set to the value, so both show
// the same month. A reload follows even when the month is unchanged.
void PhotoTimeContrastPage::setMonth(int month) {
    _month = month;
    if (auto* box = findChild<ui::NasDropdown*>(QStringLiteral("contrastMonth"))) box->setValue(month);
    reload();
}

void PhotoTimeContrastPage::setDay(int day) {
    _day = day;
    if (auto* box = findChild<ui::NasDropdown*>(QStringLiteral("contrastDay"))) box->setValue(day);
    reload();
}

// Does not wait for or cancel a running load; the date check after the await in _load() sorts out
// overlapping ones.
void PhotoTimeContrastPage::reload() { runDetached(_load()); }

QCoro::Task<void> PhotoTimeContrastPage::_load() {
    // The page can be destroyed while the request runs, so no member may be read after the await
    // until this pointer has been tested.
    QPointer<PhotoTimeContrastPage> self(this);
    // The date this request is for, kept apart from the members, which may change meanwhile.
    // Choosing day 5, then 6, then 5 again drops the answer for 6 and accepts both for 5.
    const int month = _month, day = _day;
    _loading = true;
    _error.reset();
    rebuild();
    // The shared pointer keeps the client alive for the whole request, independent of the session.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::vector<PhotoOnThisDayYear> years;
    std::exception_ptr failure;
    try {
        PhotoOnThisDayResponse answer = co_await client->photoOnThisDay(month, day);
        // Years without photos are dropped here, and _contrastTile() depends on it when it takes
        // the first item. An answer of 2024 with three photos, 2022 with none and 2019 with five
        // leaves two years.
        for (PhotoOnThisDayYear& year : answer.years)
            if (!year.items.empty()) years.push_back(std::move(year));
    } catch (...) {
        // Held back rather than handled here, so that success and failure pass the same check for
        // a gone page or a changed date.
        failure = std::current_exception();
    }
    // Each choice sends its own request; only the answer for the date chosen now is shown.
    if (!self || month != _month || day != _day) co_return;
    // After a failure `years` is empty, so the previous date's photos do not linger behind the
    // error.
    _years = std::move(years);
    _error = failure;
    _loading = false;
    rebuild();
}

void PhotoTimeContrastPage::rebuild() {
    // The grid belongs to the content about to be discarded; without this, rows() would hand out a
    // pointer to a deleted widget.
    _rows = nullptr;
    QWidget* next = nullptr;
    if (_loading) {
        next = photoCentred(new ui::NasSpinner);
    } else if (_error) {
        next = new ui::NasErrorState(*_error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry")));
    } else if (_years.size() < 2) {
        // A comparison needs two years, so a single year with photos also ends up here.
        next = new ui::NasEmptyState(t("photo.timeContrast.empty"), t("photo.timeContrast.emptyHint"), ui::NasIcon::history);
    } else {
        next = new QWidget;
        auto* column = new QVBoxLayout(next);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(_contrastCard());
        // Counts the years that have photos, not the distance between them: 2024, 2021 and 2019
        // give 3 here, while the gap in the card is 5.
        auto* span = ui::makeLabel(countedText(QStringLiteral("photo.timeContrast.span"), _years.size()), 15,
                                   QFont::DemiBold, ui::NasTextColor::onSurface());
        span->setObjectName(QStringLiteral("contrastSpan"));
        column->addWidget(span);
        std::vector<PhotoGridSection> sections;
        // One section per year, in the order of _years, and tiles from the front of its items: the
        // tap handler below uses both numbers directly as indices.
        for (const PhotoOnThisDayYear& year : _years) {
            PhotoGridSection section{QString::number(year.year), countText(year.photoCount), {}};
            // At most kRowTiles tiles are shown. A year with ten items shows six, yet a tap opens
            // the viewer with all ten.
            for (size_t i = 0; i < year.items.size() && i < size_t(kRowTiles); ++i)
                section.tiles.push_back({_thumb(_context, year.items[i].path, 320), {}, false});
            sections.push_back(std::move(section));
        }
        _rows = new PhotoSectionGrid(_context.loader(), _context.authHeaders(), {.decodeWidth = 320});
        _rows->setObjectName(QStringLiteral("contrastRows"));
        // As many columns as the largest number of tiles, so each year stays on one row.
        _rows->setColumns([] { return kRowTiles; });
        _rows->setSections(std::move(sections));
        connect(_rows, &PhotoSectionGrid::tapped, this, [this](int section, int tile) {
            const PhotoOnThisDayYear& year = _years[size_t(section)];
            _open(year.items, tile, QString::number(year.year));
        });
        column->addWidget(_rows);
    }
    // _content is null on the first build. Later the old widget leaves the layout before it is
    // discarded.
    if (_content) _column->removeWidget(_content);
    ui::discardWidget(_content);
    _content = next;
    _column->insertWidget(1, _content);
}

// Needs a filled _years, which rebuild() ensures by asking for two. With the newest year first,
// front() is the latest and back() the earliest.
QWidget* PhotoTimeContrastPage::_contrastCard() {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    auto* gap = ui::makeLabel(countedText(QStringLiteral("photo.timeContrast.gap"), _years.front().year - _years.back().year), 15,
                              QFont::DemiBold, ui::NasTextColor::onSurface());
    gap->setObjectName(QStringLiteral("contrastGap"));
    top->addWidget(gap, 1);
    // Both numbers are padded to two digits: month 3 and day 7 read "03-07".
    auto* date = ui::makeLabel(QStringLiteral("%1-%2").arg(_month, 2, 10, QLatin1Char('0')).arg(_day, 2, 10, QLatin1Char('0')), 13, QFont::Normal,
                               ui::NasTextColor::secondary());
    date->setObjectName(QStringLiteral("contrastDate"));
    top->addWidget(date);
    column->addLayout(top);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    tiles->addWidget(_contrastTile(_years.back(), "photo.timeContrast.earliest"), 1);
    tiles->addWidget(_contrastTile(_years.front(), "photo.timeContrast.latest"), 1);
    column->addLayout(tiles);
    return new ui::NasCard(inner);
}

QWidget* PhotoTimeContrastPage::_contrastTile(const PhotoOnThisDayYear& year, const char* labelKey) {
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("contrastTile:%1").arg(year.year));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // A copy for the click handler, because `year` refers into _years, which the next load
    // replaces.
    const std::vector<PhotoItem> items = year.items;
    const QString title = QString::number(year.year);
    auto* square = new SquareBox([this, items, title] { _open(items, 0, title); });
    square->setObjectName(QStringLiteral("contrastPhoto"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    square->setSizePolicy(policy);
    // The requested thumbnail size and the decode width are both 640, larger than the 320 of the
    // row tiles, because two tiles share the whole card.
    auto* cover = new ui::NasCoverImage({.url = _thumb(_context, items.front().path, 640),
                                         .headers = _context.authHeaders(),
                                         .icon = ui::NasIcon::brokenImage,
                                         .cacheWidth = 640,
                                         .radius = 8},
                                        &_context.loader());
    // Lets clicks fall through the cover to the square, which holds the action.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    square->setContent(cover);
    column->addWidget(square);
    auto* label = ui::makeLabel(t(labelKey) + QStringLiteral(" · ") + title, 14, QFont::DemiBold, ui::NasTextColor::onSurface());
    label->setObjectName(QStringLiteral("contrastLabel"));
    column->addWidget(label);
    column->addWidget(ui::makeLabel(countText(year.photoCount), 12, QFont::Normal, ui::NasTextColor::secondary()));
    return tile;
}

void PhotoTimeContrastPage::_open(const std::vector<PhotoItem>& photos, int index, const QString& title) {
    openPhotoItems(this, _context, photos, index, title);
}

}  // namespace nas

#include "moc_photo_time_contrast_page.cpp"

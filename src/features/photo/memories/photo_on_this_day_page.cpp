/*
 * Loads a list of years with their photos and shows it as one block of tiles per year, or a
 * loading, error or empty state in its place. reload() runs the request and fills _years, and
 * rebuild() turns the load state and _years into a fresh content widget. A tap comes back from the
 * grid as two indexes, which are looked up in _years to open the viewer. The grid and _years
 * therefore have to keep the same order.
 */
#include "features/photo/memories/photo_on_this_day_page.h"

#include "core/api_session.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "features/photo/memories/photo_section_grid.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "shell/mobile_frame.h"

#include <QDateTime>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

QString _monthDay(qint64 seconds) {
    const QDate date = QDateTime::fromMSecsSinceEpoch(seconds * 1000).toLocalTime().date();
    // Both numbers are padded to two digits, so 5 March gives "03-05" and 12 November "11-12".
    return QStringLiteral("%1-%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

PhotoOnThisDayPage::PhotoOnThisDayPage(PhotoContext context, bool /*embedded*/, QWidget* parent) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoOnThisDayPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    reload();
}

QString PhotoOnThisDayPage::_titleOf(const PhotoOnThisDayYear& year) {
    const QDate date = QDate::fromString(year.date, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? ui::formatLongDate(date) : year.date;
}

void PhotoOnThisDayPage::reload() {
    // The request lambda holds its own share of the client, so the client lives as long as the
    // request does, whatever happens to the page.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    runDetached(runPageLoad(
        this, _load, [this] { rebuild(); }, [client] { return client->photoOnThisDay(); },
        [this](PhotoOnThisDayResponse answer) { _years = std::move(answer.years); }));
}

void PhotoOnThisDayPage::rebuild() {
    // Cleared first because the old grid goes with the content replaced below; only buildYears()
    // sets it again, so grid() is null in the other states.
    _grid = nullptr;
    QWidget* next = nullptr;
    if (_load.loading) next = new ui::NasLoading;
    else if (_load.error) next = new ui::NasErrorState(*_load.error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry")));
    else if (_years.empty())
        next = new ui::NasEmptyState(nas::tr(QStringLiteral("photo.onThisDay.empty")), nas::tr(QStringLiteral("photo.onThisDay.emptyHint")),
                                     ui::NasIcon::event);
    else next = buildYears();
    ui::replaceChild(this, _content, next);
}

QWidget* PhotoOnThisDayPage::buildYears() {
    std::vector<PhotoGridSection> sections;
    const MediaUrls urls = _context.media();
    for (const PhotoOnThisDayYear& year : _years) {
        PhotoGridSection section{_titleOf(year), countedText(QStringLiteral("photo.count"), year.photoCount), {}};
        section.tiles.reserve(year.items.size());
        for (const PhotoItem& item : year.items)
            section.tiles.push_back({urls.thumbnail(item.path, kThumbSize), item.takenAt > 0 ? _monthDay(item.takenAt) : QString(), true});
        sections.push_back(std::move(section));
    }
    _grid = new PhotoSectionGrid(_context.loader(), _context.authHeaders(), {.decodeWidth = kThumbSize});
    _grid->setObjectName(QStringLiteral("onThisDayGrid"));
    // Asked again at each relayout, so the grid changes between 3 and 6 columns as it is resized.
    _grid->setColumns([grid = _grid] { return isCompactWidth(grid) ? 3 : 6; });
    _grid->setSections(std::move(sections));
    connect(_grid, &PhotoSectionGrid::tapped, this, [this](int section, int tile) {
        // The section number is an index into _years, because the loop above adds exactly one
        // section per year, in order and without skipping empty years.
        const PhotoOnThisDayYear& year = _years[size_t(section)];
        _open(year.items, tile, _titleOf(year));
    });
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 16);
    column->addWidget(_grid);
    column->addStretch(1);
    return photoScroll(body);
}

void PhotoOnThisDayPage::_open(const std::vector<PhotoItem>& items, int index, const QString& title) {
    openPhotoItems(this, _context, items, index, title);
}

}  // namespace nas

#include "moc_photo_on_this_day_page.cpp"

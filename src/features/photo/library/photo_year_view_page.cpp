/*
 * Shows the years that have photos as a grid of cells, then the twelve months of an opened year,
 * and hands the chosen year and month to a callback. The members hold the state, and rebuild makes
 * the whole content anew from them. Two coroutines fill that state: each shows its loading state
 * first, waits for the server, and applies the answer only if the page still exists and no newer
 * request has replaced it. Both lists share _error, and _monthsFailed tells whether the failure
 * belongs to the months.
 */
#include "features/photo/library/photo_year_view_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"
#include "shell/shell_back.h"

#include <QPainterPath>
#include <QScrollArea>
#include <QDate>
#include <QGridLayout>
#include <QPainterPath>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

using nas::t;

// One tappable cell: a picture (or a gradient without one) under a shade with texts. A cell without an action is
// drawn dimmed.
class PhotoCalendarCell : public ui::NasPressable {
public:
    // onTap is copied into the base, not moved, because _enabled reads it afterwards; a moved-from
    // function could be empty and would then disable the cell.
    PhotoCalendarCell(QWidget* picture, QString top, QString bottom, std::function<void()> onTap, bool monthStyle)
        : NasPressable(onTap), _top(std::move(top)), _bottom(std::move(bottom)), _monthStyle(monthStyle), _enabled(bool(onTap)) {
        auto* layout = new QVBoxLayout(this);
        // A month cell keeps 28 px free at the bottom for the text line that paintEvent draws
        // there; in a year cell the picture fills the whole area.
        layout->setContentsMargins(monthStyle ? 6 : 0, monthStyle ? 6 : 0, monthStyle ? 6 : 0, monthStyle ? 28 : 0);
        if (picture) {
            // Mouse events go past the picture to the cell, so a tap on the image counts as a tap
            // on the cell.
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(picture, 1);
        } else {
            layout->addStretch(1);
        }
        setCursor(_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setEnabled(_enabled);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!_enabled) p.setOpacity(0.45);
        const ui::NasColorScheme& c = ui::nasTheme(this).colors;
        // The half-pixel inset keeps the 1 px outline inside the widget and on whole pixels, so
        // antialiasing does not blur its straight edges.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QFont f = font();
        if (_monthStyle) {
            p.setPen(c.outlineVariantResolved());
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, 10, 10);
            f.setPixelSize(13);
            p.setFont(f);
            p.setPen(c.onSurface);
            // Both texts share this one line, the month at the left and its count at the right.
            const QRectF line(r.left() + 8, r.bottom() - 26, r.width() - 16, 22);
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, _top);
            p.setPen(c.onSurfaceVariantOrOnSurface());
            p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, _bottom);
            return;
        }
        // The gradient stays visible where no picture child covers it, which makes it the
        // background of a year without a cover.
        QPainterPath clip;
        clip.addRoundedRect(r, 12, 12);
        p.setClipPath(clip);
        QLinearGradient gradient(r.topLeft(), r.bottomRight());
        gradient.setColorAt(0, c.primary);
        gradient.setColorAt(1, c.primary.darker(160));
        p.fillRect(r, gradient);
        // The picture child paints above; the texts go on an overlay painted by the cell's own overlay.
    }

private:
    QString _top, _bottom;
    bool _monthStyle;
    bool _enabled;
};

// The shade and texts above a year cell's picture.
class PhotoCalendarOverlay : public QWidget {
public:
    PhotoCalendarOverlay(QString top, QString bottom, QWidget* parent) : QWidget(parent), _top(std::move(top)), _bottom(std::move(bottom)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF r = rect();
        // Only the lower half is darkened, from clear at the middle to alpha 150 at the bottom
        // edge, so that the white count stays readable on a bright picture.
        QLinearGradient shade(r.center().x(), r.center().y(), r.center().x(), r.bottom());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 150));
        p.fillRect(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2), shade);
        QFont f = font();
        f.setPixelSize(26);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r.adjusted(14, 10, -14, -10), Qt::AlignLeft | Qt::AlignTop, _top);
        f.setPixelSize(13);
        f.setBold(false);
        p.setFont(f);
        p.drawText(r.adjusted(14, 10, -14, -10), Qt::AlignLeft | Qt::AlignBottom, _bottom);
    }

private:
    QString _top, _bottom;
};

}  // namespace

// With currentYear 2024, the years 1969 and 2026 are dropped and 2025 is kept. Rows with the same
// year are not merged; the stable sort leaves them in the order they came.
std::vector<PhotoYearCover> photoYearsToShow(std::vector<PhotoYearCover> years, int currentYear) {
    std::erase_if(years, [currentYear](const PhotoYearCover& y) { return y.year < 1970 || y.year > currentYear + 1 || y.count < 1; });
    std::stable_sort(years.begin(), years.end(), [](const PhotoYearCover& a, const PhotoYearCover& b) { return a.year > b.year; });
    return years;
}

PhotoYearViewPage::PhotoYearViewPage(PhotoContext context, OnPick onPick, bool embedded, QWidget* parent)
    : QWidget(parent), _context(context), _onPick(std::move(onPick)), _embedded(embedded) {
    setObjectName(QStringLiteral("photoYearViewPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    _slot = new QVBoxLayout(inner);
    _slot->setContentsMargins(0, 0, 0, 0);
    _scope = new SubPageScope(inner, false, [this] { closeYear(); });
    layout->addWidget(_scope);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    // Comes last because loading calls rebuild before it first waits, and rebuild needs _slot and
    // _scope.
    loadYears();
}

void PhotoYearViewPage::loadYears() { runDetached(_loadYears()); }

void PhotoYearViewPage::openYearOf(int year) { runDetached(_openYear(year)); }

void PhotoYearViewPage::retry() {
    // A failed month list is asked for again for its year; the year list stays as it is.
    if (_monthsFailed && _year) openYearOf(*_year);
    else loadYears();
}

QCoro::Task<void> PhotoYearViewPage::_loadYears() {
    // The page can be destroyed while the request is under way; the QPointer then turns null,
    // which is tested before any member is touched.
    QPointer<PhotoYearViewPage> self(this);
    const auto ticket = _yearAnswers.next();
    _loading = true;
    _error.reset();
    _monthsFailed = false;
    rebuild();
    // The shared pointer held here keeps the client alive for the whole wait, whatever happens to
    // the page.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::exception_ptr failure;
    PhotoYearCoversResponse answer;
    try {
        answer = co_await client->photoYearCovers();
    } catch (...) {
        // The failure is only stored here, so the check below drops an outdated error just as it
        // drops an outdated answer.
        failure = std::current_exception();
    }
    if (!self || !_yearAnswers.isLatest(ticket)) co_return;
    // A failure leaves the earlier _years untouched, but rebuild shows the error in their place
    // until a retry clears it.
    if (failure) _error = failure;
    else _years = photoYearsToShow(std::move(answer.years), QDate::currentDate().year());
    _loading = false;
    rebuild();
}

// Opens the year at once, with its header and a loading state, and fills in the months when they
// arrive. Opening another year meanwhile takes a new ticket, so the slower answer for the first
// one is ignored.
QCoro::Task<void> PhotoYearViewPage::_openYear(int year) {
    QPointer<PhotoYearViewPage> self(this);
    const auto ticket = _monthAnswers.next();
    _year = year;
    // The months of the year opened before must go now, or their counts and covers could appear
    // under the new year.
    _calendar.reset();
    _monthLoading = true;
    _error.reset();
    _monthsFailed = false;
    rebuild();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::exception_ptr failure;
    PhotoCalendarResponse answer;
    try {
        answer = co_await client->photoCalendar(year);
    } catch (...) {
        failure = std::current_exception();
    }
    // Months apply only to the year still open.
    if (!self || !_monthAnswers.isLatest(ticket) || _year != year) co_return;
    _monthLoading = false;
    if (failure) {
        _error = failure;
        // Makes retry ask for this year's months again instead of the year list, and lets
        // closeYear clear the error on the way back.
        _monthsFailed = true;
    } else {
        _calendar = std::move(answer);
    }
    rebuild();
}

void PhotoYearViewPage::closeYear() {
    // An answer still on its way must not bring months or an error back after the year has been
    // closed.
    _monthAnswers.dropPending();
    _year.reset();
    _calendar.reset();
    _monthLoading = false;
    // Only a failure of the months is cleared here; a failed year list keeps its error state and
    // its retry.
    if (_monthsFailed) {
        _monthsFailed = false;
        _error.reset();
    }
    rebuild();
}

// The callback runs first and has to leave this page alive, since closing the year or the route
// still uses it afterwards.
void PhotoYearViewPage::pick(int year, std::optional<int> month) {
    if (_onPick) _onPick(year, month);
    if (_embedded) closeYear();
    else FullWindowRoute::closeRouteOf(this);
}

std::vector<qint64> PhotoYearViewPage::monthCounts() const {
    // There are twelve entries in any case, so monthGrid can index by month. If the server lists 3
    // months, the other 9 stay 0; entries past the twelfth are ignored.
    std::vector<qint64> counts(12, 0);
    if (_calendar)
        for (std::size_t i = 0; i < 12 && i < _calendar->months.size(); ++i) counts[i] = _calendar->months[i].count;
    return counts;
}

// Finds the smallest number of columns whose cells are no wider than maxCell. The 32 is the grid's
// side margins and the 12 its spacing; adding 12 to both sides accounts for there being one gap
// fewer than cells. At width 400 and maxCell 260, usable is 368 and 380 / 272 rounds up to 2
// columns. A width of 32 or less still gives one column.
int PhotoYearViewPage::columnsFor(int maxCell) const {
    const int usable = std::max(1, width() - 32);
    return std::max(1, int(std::ceil(double(usable + 12) / double(maxCell + 12))));
}

void PhotoYearViewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // 220 and 260 must match what monthGrid and yearGrid pass to columnsFor, otherwise this would
    // compare against a count made for another cell size.
    const int columns = columnsFor(_year ? 220 : 260);
    // Cells have fixed sizes, so they change only with a rebuild, and that is done just when the
    // column count differs. The loading and error states have no grid to lay out again.
    if (columns != _builtColumns && !_loading && !_error) ui::rebuildKeepingScroll(this, [this] { rebuild(); });
}

QWidget* PhotoYearViewPage::header() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("yearViewHeader"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    if (_year || !_embedded) {
        // One button serves both levels: from the months it returns to the years, and from the
        // years it closes the route.
        auto* back = new ui::NasIconButton(ui::NasIcon::arrowBack, {.box = 34, .iconSize = 20, .radius = 17}, t("photo.yearView.title"), [this] {
            if (_year) closeYear();
            else FullWindowRoute::closeRouteOf(this);
        });
        back->setObjectName(QStringLiteral("yearViewBack"));
        row->addWidget(back);
    }
    auto* title = ui::makeLabel(_year ? QString::number(*_year) : t("photo.yearView.title"), 17, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("yearViewTitle"));
    row->addWidget(title);
    row->addStretch(1);
    if (_year) {
        // Copied so that the button keeps the year it was built for, independent of later changes
        // to _year.
        const int year = *_year;
        auto* whole = new ui::NasButton(t("photo.yearView.wholeYear"), ui::NasButton::Variant::text, [this, year] { pick(year, std::nullopt); });
        whole->setObjectName(QStringLiteral("yearViewWholeYear"));
        row->addWidget(whole);
    }
    return bar;
}

QWidget* PhotoYearViewPage::yearGrid() {
    if (_years.empty()) return new ui::NasEmptyState(t("photo.yearView.empty"), t("photo.yearView.emptyHint"), ui::NasIcon::event);
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(12);
    const int columns = _builtColumns = columnsFor(260);
    // At width 800 there are 3 columns, so a cell is (768 - 24) / 3 = 248 wide and, by the ratio
    // below, 155 high.
    const int cellWidth = std::min(260, (std::max(1, width() - 32) - (columns - 1) * 12) / columns);
    for (std::size_t i = 0; i < _years.size(); ++i) {
        const PhotoYearCover& cover = _years[i];
        const int year = int(cover.year);
        // Stays null without a cover path, and the cell then shows its gradient.
        QWidget* picture = nullptr;
        if (cover.coverPath && !cover.coverPath->isEmpty())
            picture = new ui::NasCoverImage({.url = _context.media().thumbnail(*cover.coverPath, 480), .headers = _context.authHeaders(),
                                             .icon = ui::NasIcon::brokenImage, .cacheWidth = 480, .radius = 12},
                                            &_context.loader());
        const QString count = countedText(QStringLiteral("photo.yearView.count"), cover.count);
        auto* cell = new PhotoCalendarCell(picture, QString::number(year), count, [this, year] { openYearOf(year); }, false);
        cell->setObjectName(QStringLiteral("yearCell:%1").arg(year));
        cell->setFixedSize(cellWidth, int(cellWidth / 1.6));
        auto* overlay = new PhotoCalendarOverlay(QString::number(year), count, cell);
        // The overlay is in no layout, so it is placed by hand, after setFixedSize has given the
        // cell its size. As that size is fixed, the overlay needs no resize handling of its own.
        overlay->setGeometry(0, 0, cell->width(), cell->height());
        overlay->raise();
        layout->addWidget(cell, int(i) / columns, int(i) % columns, Qt::AlignLeft | Qt::AlignTop);
    }
    // The empty row after the last one takes the spare height, so the cells stay at the top: 7
    // years in 3 columns fill rows 0 to 2 and row 3 stretches. The early return for an empty list
    // keeps size() - 1 from wrapping around.
    layout->setRowStretch(int(_years.size() - 1) / columns + 1, 1);
    layout->setColumnStretch(columns, 1);
    return photoScroll(grid);
}

QWidget* PhotoYearViewPage::monthGrid(int year) {
    if (_monthLoading) return new ui::NasLoading;
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(12);
    const int columns = _builtColumns = columnsFor(220);
    const int cellWidth = std::min(220, (std::max(1, width() - 32) - (columns - 1) * 12) / columns);
    const std::vector<qint64> counts = monthCounts();
    for (int i = 0; i < 12; ++i) {
        std::optional<QString> cover;
        // Covers are matched by position, like the counts, and a month past the end of the list
        // gets the placeholder icon.
        if (_calendar && std::size_t(i) < _calendar->months.size()) cover = _calendar->months[std::size_t(i)].coverPath;
        QWidget* picture = cover && !cover->isEmpty()
                               ? static_cast<QWidget*>(new ui::NasCoverImage({.url = _context.media().thumbnail(*cover, 320), .headers = _context.authHeaders(),
                                                                              .icon = ui::NasIcon::brokenImage, .cacheWidth = 320, .radius = 6},
                                                                             &_context.loader()))
                               : new PhotoIcon(ui::NasIcon::image, 40);
        const int month = i + 1;
        // Left empty for a month without photos, which makes the cell disabled and dimmed.
        std::function<void()> onTap;
        if (counts[std::size_t(i)] > 0) onTap = [this, year, month] { pick(year, month); };
        auto* cell = new PhotoCalendarCell(picture, nas::tr(QStringLiteral("photo.yearView.month"), {{QStringLiteral("month"), QString::number(month)}}),
                                           QString::number(counts[std::size_t(i)]), std::move(onTap), true);
        cell->setObjectName(QStringLiteral("monthCell:%1").arg(month));
        cell->setFixedSize(cellWidth, int(cellWidth / 0.86));
        layout->addWidget(cell, i / columns, i % columns, Qt::AlignLeft | Qt::AlignTop);
    }
    // 11 is the index of the last month: with 5 columns it lies in row 2, so row 3 takes the spare
    // height.
    layout->setRowStretch(11 / columns + 1, 1);
    layout->setColumnStretch(columns, 1);
    return photoScroll(grid);
}

// The order of the tests decides what is seen: loading the years hides everything else, then an
// error, then the grid for the current level. The loading state of the months is left to
// monthGrid. The header is added apart from the body, so the way back from a year remains while
// its months load or after they fail.
void PhotoYearViewPage::rebuild() {
    // Active only while a year is open, since only then are there months for the shell's back to
    // leave.
    _scope->setActive(_year.has_value());
    auto* next = new QWidget;
    auto* column = new QVBoxLayout(next);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!_embedded || _year) column->addWidget(header());
    QWidget* body = nullptr;
    if (_loading) body = new ui::NasLoading;
    else if (_error) body = new ui::NasErrorState(*_error, [this] { retry(); }, nas::tr(QStringLiteral("common.retry")));
    else if (!_year) body = yearGrid();
    else body = monthGrid(*_year);
    column->addWidget(body, 1);
    ui::replaceChild(_slot->parentWidget(), _content, next);
}

}  // namespace nas

#include "moc_photo_year_view_page.cpp"

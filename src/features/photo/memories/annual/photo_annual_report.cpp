/*
 * Shows the photo report of one year and saves it as a PNG. A load gathers the server's answers
 * into one _ReportData, and rebuild() then replaces the whole content with a spinner, an error or
 * the sections made from that data. Changing the year starts a new load, while a change of
 * language only builds the sections again. An export runs from renderReport() through
 * encodePngOffThread() to saveAnnualReportPng(), and _exporting holds the year still meanwhile.
 * The pointers to the report and to the save button are valid for the current content only, so
 * rebuild() clears them first.
 */
#include "features/photo/memories/annual/photo_annual_report.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/memories/annual/photo_annual_export_io.h"
#include "features/photo/memories/annual/photo_annual_painters.h"
#include "features/photo/memories/photo_columns_box.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "features/photo/memories/photo_section_grid.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_days.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/controls/transparent_scroll.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

// Looked up on each call, so a widget that asks while painting gets the theme in force at that
// moment, while code that stores the colour keeps the one it read.
QColor primaryOf(const QWidget* w) { return ui::nasTheme(w).colors.primary; }

ui::NasElidedLabel* text(const QString& value, int px, QFont::Weight weight = QFont::Normal, ui::NasTextColor color = ui::NasTextColor::onSurface()) {
    return ui::makeLabel(value, px, weight, color);
}
ui::NasElidedLabel* secondary(const QString& value, int px = 12) { return text(value, px, QFont::Normal, ui::NasTextColor::secondary()); }

// A rounded box with the report's light tinted fill.
// A glyph in the primary colour.
class PrimaryIcon : public QWidget {
public:
    PrimaryIcon(ui::NasIcon icon, int size) : _icon(icon) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        ui::paintIcon(painter, _icon, QRectF(rect()), primaryOf(this));
    }

private:
    ui::NasIcon _icon;
};

class TintBox : public QWidget {
public:
    explicit TintBox(QMargins inset = {14, 12, 14, 12}, double radius = 12) : _radius(radius) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(inset);
        layout->setSpacing(8);
    }
    // The cast holds because the constructor installs a QVBoxLayout; replacing the layout of a
    // TintBox with another kind would break it.
    QVBoxLayout* column() const { return static_cast<QVBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = primaryOf(this);
        fill.setAlphaF(0.07);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect(), _radius, _radius);
    }

private:
    double _radius;
};

// A painted box of a fixed colour (month bars, chips, dots); an invalid colour paints the primary colour.
class ColourBox : public QWidget {
public:
    ColourBox(QColor colour, double radius) : _colour(colour), _radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_colour.isValid() ? _colour : primaryOf(this));
        painter.drawRoundedRect(rect(), _radius, _radius);
    }

private:
    QColor _colour;
    double _radius;
};

// The box becomes the parent of `child`, so the caller hands the widget over and keeps only a
// pointer for further setup.
TintBox* _card(QWidget* child, QMargins inset = {14, 12, 14, 12}) {
    auto* box = new TintBox(inset);
    box->column()->addWidget(child);
    return box;
}

QWidget* _empty(const QString& message) {
    auto* label = secondary(message, 13);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("annualEmpty"));
    // The larger top and bottom insets give the message the look of an empty area and not of a
    // one-line card.
    return _card(label, {14, 24, 14, 24});
}

// A titled section; `id` names it ("annualSection:<id>") and picks its title ("photo.annual.section.<id>").
QWidget* _section(const char* id, QWidget* body, QWidget* trailing = nullptr) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("annualSection:") + QLatin1String(id));
    const QString title = nas::tr(QStringLiteral("photo.annual.section.") + QLatin1String(id));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    // An invalid colour makes the bar read the primary colour at paint time.
    auto* accent = new ColourBox(QColor(), 2);
    accent->setFixedSize(4, 16);
    header->addWidget(accent);
    // The title takes the spare width, which pushes the optional trailing widget to the right
    // edge.
    header->addWidget(text(title, 16, QFont::Bold), 1);
    if (trailing) header->addWidget(trailing);
    column->addLayout(header);
    column->addWidget(body);
    return box;
}

QWidget* _metric(const QString& label, const QString& value) {
    auto* box = new TintBox({10, 10, 10, 10});
    auto* number = text(value, 24, QFont::Bold);
    number->setObjectName(QStringLiteral("metricValue"));
    box->column()->addWidget(number);
    box->column()->addWidget(secondary(label));
    // The name carries the translated label, so a lookup by name depends on the current language.
    // The same holds for the rows made by _row().
    box->setObjectName(QStringLiteral("metric:") + label);
    return box;
}

PhotoColumnsBox* _metricGrid(const std::vector<std::pair<QString, QString>>& pairs) {
    const int count = int(pairs.size());
    // The lambda outlives this call, so it copies the count. Four tiles stand in one row from 420
    // px and as two rows of two below that; three tiles leave the second row half filled.
    auto* grid = new PhotoColumnsBox([count](int width) { return metricColumns(width, count); }, [](double) { return 76; }, 8);
    grid->setObjectName(QStringLiteral("metricGrid"));
    for (const auto& [label, value] : pairs) grid->addCard(_metric(label, value));
    return grid;
}

QWidget* _row(ui::NasIcon icon, const QString& label, const QString& value, const QString& note) {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new PrimaryIcon(icon, 22));
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(secondary(label));
    auto* valueLabel = text(value, 15, QFont::DemiBold);
    valueLabel->setObjectName(QStringLiteral("rowValue"));
    words->addWidget(valueLabel);
    // The two lines of words take the spare width, so the notes of rows below each other end at
    // the same right edge.
    row->addLayout(words, 1);
    auto* noteLabel = secondary(note);
    noteLabel->setObjectName(QStringLiteral("rowNote"));
    row->addWidget(noteLabel);
    auto* card = _card(line);
    card->setObjectName(QStringLiteral("annualRow:") + label);
    return card;
}

// A photo grid of the report: square tiles over the shared loader, with the pick's reason as a caption.
PhotoSectionGrid* photoWall(const PhotoContext& context, const std::vector<_Pick>& picks, int size, int decodeWidth, int wideColumns, int narrowColumns,
                            const char* name) {
    auto* grid = new PhotoSectionGrid(context.loader(), context.authHeaders(),
                                      {.decodeWidth = decodeWidth, .radius = 6, .failedIcon = ui::NasIcon::photoOutline, .headingHeight = 0, .spacing = 6, .sectionGap = 0});
    grid->setObjectName(QLatin1String(name));
    PhotoGridSection section;
    // The last value turns the caption on. Picks taken from the chapter book or for the busiest
    // day have no reason and so show none.
    for (const _Pick& pick : picks) section.tiles.push_back({_thumb(context, pick.path, size), pick.reason, !pick.reason.isEmpty()});
    // The width is read whenever the grid asks, so the column count follows a resize. With 4 and 3
    // columns, a grid of 520 px has 4 and one of 519 px has 3.
    grid->setColumns([grid, wideColumns, narrowColumns] { return grid->width() >= 520 ? wideColumns : narrowColumns; });
    grid->setSections({std::move(section)});
    return grid;
}

}  // namespace

// An empty function is replaced by the system date. _year is set by calling the member _today, so
// _today has to be declared before it in the class.
PhotoAnnualReport::PhotoAnnualReport(PhotoContext context, std::function<QDate()> today, QWidget* parent)
    : QWidget(parent), _context(context), _today(today ? std::move(today) : [] { return QDate::currentDate(); }), _year(_today().year()) {
    setObjectName(QStringLiteral("photoAnnualReport"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The rebuild works on the data already held, so a change of language needs no new request.
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    reload();
}

void PhotoAnnualReport::reload() { runDetached(_load()); }

QCoro::Task<void> PhotoAnnualReport::_load() {
    QPointer<PhotoAnnualReport> self(this);
    // The ticket marks this load as the newest. After two quick presses from 2024, the answer for
    // 2023 finds a newer ticket and is dropped, even if it arrives after the one for 2022.
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    // Called before the first wait, so the spinner replaces the previous year's report at once.
    rebuild();
    // Held as a local so that the client outlives the requests, whatever happens to this widget.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    const qint64 year = _year;
    // The five reads run together; the load waits for all of them and fails with the first failure.
    auto reportTask = client->photoYearReport(year);
    auto statsTask = client->photoStats();
    auto calendarTask = client->photoCalendar(year);
    auto bookTask = client->photoChapterBook(year);
    auto homeTask = client->photoHomeSummary();
    // Each answer is awaited in a try of its own, so one failure does not end the wait for the
    // others. The failure kept is the first in this order of waiting, which need not be the first
    // to occur.
    std::exception_ptr failure;
    _ReportData data;
    try { data.report = co_await std::move(reportTask); } catch (...) { if (!failure) failure = std::current_exception(); }
    try { data.stats = co_await std::move(statsTask); } catch (...) { if (!failure) failure = std::current_exception(); }
    try { co_await std::move(calendarTask); } catch (...) { if (!failure) failure = std::current_exception(); }
    try { data.book = co_await std::move(bookTask); } catch (...) { if (!failure) failure = std::current_exception(); }
    try { data.home = co_await std::move(homeTask); } catch (...) { if (!failure) failure = std::current_exception(); }
    // Up to here the waits have written to locals only. Members may be touched once the widget is
    // known to exist and no later load has begun; the later load shows its own result.
    if (!self || !_loads.isLatest(ticket)) co_return;
    if (!failure) co_return showReport(std::move(data));
    // The previous data stays in _data, but rebuild() looks at the error first and does not show
    // it.
    _error = failure;
    _loading = false;
    rebuild();
}

// The flags are settled before the rebuild because rebuild() chooses the content from them:
// loading first, then the error, then the data.
void PhotoAnnualReport::showReport(_ReportData data) {
    _data = std::move(data);
    _error.reset();
    _loading = false;
    rebuild();
}

void PhotoAnnualReport::_shiftYear(int delta) {
    if (_exporting) return;  // the report being saved stays on screen until it is written
    // The date is asked again on each press, so the upper limit moves on when the year changes
    // while the page is open.
    const int next = std::clamp(_year + delta, kFirstYear, _today().year());
    // At either limit the clamp returns the current year, and the press causes no new load.
    if (next == _year) return;
    _year = next;
    reload();
}

void PhotoAnnualReport::rebuild() {
    // These three point into the content about to be replaced. refreshSaveButton(), tilesSettled()
    // and renderReport() test them for null, which is what they find while the spinner or the
    // error is shown.
    _boundary = nullptr;
    _saveSlot = nullptr;
    _saveButton = nullptr;
    QWidget* next = nullptr;
    if (_loading) {
        next = new ui::NasLoading;
    } else if (_error) {
        next = new ui::NasErrorState(*_error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry")));
    } else {
        next = new QWidget;
        auto* column = new QVBoxLayout(next);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(_yearBar());
        auto* area = new QWidget;
        auto* centre = new QHBoxLayout(area);
        centre->setContentsMargins(16, 8, 16, 24);
        centre->addStretch(1);
        // The report gets nearly the whole width until it reaches kMaxWidth. What remains beyond
        // that goes equally to both sides and keeps it centred.
        centre->addWidget(buildReport(), 100, Qt::AlignTop);
        centre->addStretch(1);
        auto* scroll = photoScroll(area);
        scroll->setObjectName(QStringLiteral("annualScroll"));
        column->addWidget(scroll, 1);
    }
    // The new content is complete before the old one is exchanged for it.
    ui::replaceChild(this, _content, next);
}

QWidget* PhotoAnnualReport::_yearBar() {
    // The year with its arrows, then the save button: on a line of their own when both do not fit (a phone), so
    // that the title shows whole.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("annualYearBar"));
    auto* flow = new ui::NasFlowLayout(12, bar, 4);
    flow->setContentsMargins(12, 6, 12, 6);
    auto* year = new QWidget;
    auto* row = new QHBoxLayout(year);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* prev = new ui::NasIconButton(ui::NasIcon::chevronLeft, {}, nas::tr(QStringLiteral("photo.annual.prevYear")), [this] { _shiftYear(-1); });
    prev->setObjectName(QStringLiteral("annualPrevYear"));
    row->addWidget(prev);
    auto* title = text(nas::tr(QStringLiteral("photo.annual.title"), {{QStringLiteral("year"), QString::number(_year)}}), 18, QFont::Bold);
    title->setObjectName(QStringLiteral("annualTitle"));
    row->addWidget(title);
    auto* next = new ui::NasIconButton(ui::NasIcon::chevronRight, {}, nas::tr(QStringLiteral("photo.annual.nextYear")), [this] { _shiftYear(+1); });
    next->setObjectName(QStringLiteral("annualNextYear"));
    row->addWidget(next);
    flow->addWidget(year);
    // The button sits in a holder of its own, so that an export can exchange it without building
    // the page again, which would throw away the report being rendered.
    _saveSlot = new QWidget;
    auto* slot = new QHBoxLayout(_saveSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    // The old button belonged to the former bar, so refreshSaveButton() must not try to replace
    // it.
    _saveButton = nullptr;
    refreshSaveButton();
    flow->addWidget(_saveSlot);
    return bar;
}

// The save button follows the exporting flag: "exporting" and disabled while an export runs.
void PhotoAnnualReport::refreshSaveButton() {
    // There is no slot while the page shows the spinner or an error. The next report builds its
    // button from the flag, so nothing is lost by returning.
    if (!_saveSlot) return;
    auto* save = new ui::NasButton(_exporting ? nas::tr(QStringLiteral("photo.annual.exporting")) : nas::tr(QStringLiteral("photo.annual.save")), ui::NasButton::Variant::text,
                                   _exporting ? std::function<void()>() : [this] { runDetached(_export()); });
    save->setLeadingIcon(_exporting ? ui::NasIcon::autorenew : ui::NasIcon::download);
    save->setObjectName(QStringLiteral("annualSave"));
    ui::replaceChild(_saveSlot, _saveButton, save);
}

QWidget* PhotoAnnualReport::buildReport() {
    // This widget is what renderReport() draws. The year bar and the scroll area lie outside it
    // and so stay out of the picture.
    _boundary = new QWidget;
    _boundary->setObjectName(QStringLiteral("annualBoundary"));
    _boundary->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(_boundary);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(28);
    // rebuild() comes here only when it is neither loading nor showing an error, which is after
    // showReport() has stored the data; without data this would be undefined.
    const _ReportData& data = *_data;
    // The sections are built and added in the order of this list. A builder may return null to
    // leave its section out, as _busiest() does when no day has photos.
    for (QWidget* section : {_cover(data), _tally(data), _graph(data), _highlight(data), _wall(data), _footprint(data), _busiest(data),
                             _seasons(data), _ending(data)})
        if (section) column->addWidget(section);
    column->addStretch(1);
    return _boundary;
}

QWidget* PhotoAnnualReport::_cover(const _ReportData& data) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("annualCover"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    auto* total = text(QString::number(data.report.totalPhotos), 44, QFont::Bold, ui::NasTextColor(primaryOf(this)));
    total->setObjectName(QStringLiteral("annualTotal"));
    line->addWidget(total, 0, Qt::AlignBottom);
    line->addWidget(secondary(nas::tr(QStringLiteral("photo.annual.moments")), 13), 0, Qt::AlignBottom);
    line->addStretch(1);
    column->addLayout(line);
    auto* sentence = text(countedText(QStringLiteral("photo.annual.sentence"), data.report.totalPhotos), 14);
    sentence->setObjectName(QStringLiteral("annualSentence"));
    column->addWidget(sentence);
    // The wall further down calls _picks() on the same data, so both show the same photos in the
    // same order.
    const std::vector<_Pick> picks = _picks(data);
    if (!picks.empty()) {
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        for (const _Pick& pick : picks) {
            auto* tile = new ui::NasCoverImage({.url = _thumb(_context, pick.path, 400), .headers = _context.authHeaders(), .icon = ui::NasIcon::photoOutline,
                                                .cacheWidth = 320, .radius = 6},
                                               &_context.loader());
            tile->setFixedSize(100, 132);
            tile->setObjectName(QStringLiteral("annualStripTile"));
            row->addWidget(tile);
        }
        // With few photos the tiles stay together on the left.
        row->addStretch(1);
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("annualStrip"));
        ui::makeTransparentScroll(scroll, strip);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The height equals that of the tiles, and both scroll bars are off, so no bar covers the
        // photos and no tile is cut at the bottom.
        scroll->setFixedHeight(132);
        column->addWidget(scroll);
    }
    return box;
}

QWidget* PhotoAnnualReport::_tally(const _ReportData& data) {
    const auto months = monthCounts(data.report);
    // The report's own year is used, not _year, so the days match the report being shown.
    const QHash<QString, qint64> days = dayCounts(data.stats, data.report.year);
    // The map can hold days with a count of 0, so its size would be too high a number.
    const qint64 shotDays = std::count_if(days.begin(), days.end(), [](qint64 c) { return c > 0; });
    // Starting at 1 keeps the division below defined for a year without photos.
    qint64 largest = 1;
    for (qint64 m : months) largest = std::max(largest, m);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(_metricGrid({{nas::tr(QStringLiteral("photo.annual.metric.photos")), QString::number(data.report.totalPhotos)},
                                   {nas::tr(QStringLiteral("photo.annual.metric.places")), QString::number(data.report.placeCount)},
                                   {nas::tr(QStringLiteral("photo.annual.metric.people")), QString::number(data.report.people.size())},
                                   {nas::tr(QStringLiteral("photo.annual.metric.scenes")), QString::number(data.report.scenes.size())}}));
    auto* inside = new QWidget;
    auto* insideColumn = new QVBoxLayout(inside);
    insideColumn->setContentsMargins(0, 0, 0, 0);
    insideColumn->setSpacing(8);
    auto* bars = new QWidget;
    bars->setObjectName(QStringLiteral("annualMonthBars"));
    bars->setFixedHeight(72);
    auto* barRow = new QHBoxLayout(bars);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(6);
    const QColor primary = primaryOf(this), outline = ui::nasTheme(this).colors.outlineVariantResolved();
    for (int i = 0; i < 12; ++i) {
        const qint64 count = std::max<qint64>(0, months[size_t(i)]);
        auto* month = new QVBoxLayout;
        month->setSpacing(2);
        // The stretch above pushes the bar down, so bars of different heights share one base line
        // over their month numbers.
        month->addStretch(1);
        QColor fill = primary;
        fill.setAlphaF(0.55);
        auto* bar = new ColourBox(count != 0 ? fill : outline, 2);
        bar->setObjectName(QStringLiteral("monthBar%1").arg(i + 1));
        // An empty month still shows 4 px and the fullest one 50 px. With a largest count of 200,
        // a month of 100 gets 4 + 46 x 0.5 = 27 px.
        bar->setFixedHeight(int(std::round(4 + 46 * (count / double(largest)))));
        month->addWidget(bar);
        auto* number = secondary(QString::number(i + 1), 10);
        number->setAlignment(Qt::AlignHCenter);
        month->addWidget(number);
        barRow->addLayout(month, 1);
    }
    insideColumn->addWidget(bars);
    // The strip gets the same map that gave the number of days in the note, so the shaded squares
    // and that number agree.
    insideColumn->addWidget(new _HeatPainter(days, int(data.report.year), outline, primary));
    column->addWidget(_card(inside));
    auto* note = secondary(countedText(QStringLiteral("photo.annual.shotDays"), shotDays));
    note->setObjectName(QStringLiteral("annualShotDays"));
    return _section("ledger", body, note);
}

QWidget* PhotoAnnualReport::_graph(const _ReportData& data) {
    // Scenes and activities compete in one ranking. The lists are joined without merging, so a
    // label found in both stands as two entries.
    std::vector<PhotoLabelCount> all = data.report.scenes;
    all.insert(all.end(), data.report.activities.begin(), data.report.activities.end());
    const std::vector<PhotoLabelCount> labels = _top(all, 5);
    if (labels.empty()) return _section("graph", _empty(nas::tr(QStringLiteral("photo.annual.graphEmpty"))));
    const QColor primary = primaryOf(this), surface = ui::nasTheme(this).colors.surface;
    // Mixes the primary colour towards the surface: t = 0 is the primary colour, t = 1 the
    // surface. A red of 0.2 over a surface of 1.0 gives 0.4 at t = 0.25.
    const auto blend = [&](double t) {
        return QColor::fromRgbF(primary.redF() + (surface.redF() - primary.redF()) * t, primary.greenF() + (surface.greenF() - primary.greenF()) * t,
                                primary.blueF() + (surface.blueF() - primary.blueF()) * t);
    };
    // Five colours for at most five labels, the strongest for the highest count. Ring and legend
    // both take them by index, so they must go through the labels in the same order.
    const std::vector<QColor> colours = {primary, blend(0.25), blend(0.45), blend(0.62), blend(0.78)};
    // The total covers the labels shown, not the whole report, so a percentage is a share of
    // these. Each is rounded alone: three equal counts read 33% each and add up to 99.
    qint64 total = 0;
    std::vector<qint64> values;
    for (const PhotoLabelCount& l : labels) {
        total += l.count;
        values.push_back(l.count);
    }
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    auto* ring = new _DonutPainter(values, colours);
    // A layout set on the ring itself places the number in its middle; the ring paints beneath it.
    auto* ringLayout = new QVBoxLayout(ring);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    auto* centre = text(QString::number(total), 16, QFont::Bold);
    centre->setAlignment(Qt::AlignCenter);
    ringLayout->addWidget(centre);
    h->addWidget(ring);
    auto* legend = new QVBoxLayout;
    legend->setSpacing(4);
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* dot = new ColourBox(colours[i % colours.size()], 2);
        dot->setFixedSize(10, 10);
        line->addWidget(dot);
        line->addWidget(text(labels[i].label, 13), 1);
        auto* share = secondary(QString::number(labels[i].count) + QStringLiteral(" · ") + QString::number(percentOf(labels[i].count, total)) + QLatin1Char('%'));
        share->setObjectName(QStringLiteral("legendShare"));
        line->addWidget(share);
        legend->addLayout(line);
    }
    h->addLayout(legend, 1);
    return _section("graph", _card(row));
}

QWidget* PhotoAnnualReport::_highlight(const _ReportData& data) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Asking _top() for one entry also drops a person with a count of 0, who then reads as nobody
    // named.
    const auto people = _top(data.report.people, 1);
    column->addWidget(_row(ui::NasIcon::personOutline, nas::tr(QStringLiteral("photo.annual.topPerson")), people.empty() ? QStringLiteral("—") : people.front().label,
                           people.empty() ? nas::tr(QStringLiteral("photo.annual.noNamedFaces")) : countedText(QStringLiteral("count.photos"), people.front().count)));
    // The first place in the report's own order is taken here, without sorting. A place without a
    // name is shown by its geohash, as in the footprint list.
    const PhotoPlaceCount* place = data.report.places.empty() ? nullptr : &data.report.places.front();
    column->addWidget(_row(ui::NasIcon::place, nas::tr(QStringLiteral("photo.annual.topPlace")), place ? (place->name.isEmpty() ? place->geohash5 : place->name) : QStringLiteral("—"),
                           place ? countedText(QStringLiteral("count.photos"), place->count) : nas::tr(QStringLiteral("photo.annual.noPlaces"))));
    // A missing moment needs no test here, since _stamp() answers it with a dash.
    column->addWidget(_row(ui::NasIcon::skipPrevious, nas::tr(QStringLiteral("photo.annual.first")), _stamp(data.report.earliest), nas::tr(QStringLiteral("photo.annual.firstNote"))));
    column->addWidget(_row(ui::NasIcon::skipNext, nas::tr(QStringLiteral("photo.annual.last")), _stamp(data.report.latest), nas::tr(QStringLiteral("photo.annual.lastNote"))));
    return _section("highlights", body);
}

QWidget* PhotoAnnualReport::_wall(const _ReportData& data) {
    const std::vector<_Pick> picks = _picks(data);
    // The wall asks for larger pictures than the strip at the top, 640 against 400, and falls back
    // to a message when there are no picks.
    QWidget* body = picks.empty() ? _empty(nas::tr(QStringLiteral("photo.annual.wallEmpty"))) : photoWall(_context, picks, 640, 520, 4, 3, "annualWall");
    return _section("wall", body, secondary(nas::tr(QStringLiteral("photo.annual.wallNote"))));
}

QWidget* PhotoAnnualReport::_footprint(const _ReportData& data) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The three numbers come from the home summary, which is requested without a year, while the
    // places below come from the year's report.
    const PhotoHomeFootprint& footprint = data.home.footprint;
    column->addWidget(_metricGrid({{nas::tr(QStringLiteral("photo.annual.metric.cities")), QString::number(footprint.cities)},
                                   {nas::tr(QStringLiteral("photo.annual.metric.places")), QString::number(footprint.places)},
                                   {nas::tr(QStringLiteral("photo.annual.metric.daysAway")), QString::number(footprint.days)}}));
    // A copy is sorted, because _highlight() and others read the report's list in its original
    // order.
    std::vector<PhotoPlaceCount> places = data.report.places;
    std::stable_sort(places.begin(), places.end(), [](const PhotoPlaceCount& a, const PhotoPlaceCount& b) { return a.count > b.count; });
    // Cut after sorting, so that the six places with the most photos remain.
    if (places.size() > 6) places.resize(6);
    if (!places.empty()) {
        auto* list = new QWidget;
        auto* lines = new QVBoxLayout(list);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(6);
        for (const PhotoPlaceCount& place : places) {
            auto* line = new QHBoxLayout;
            auto* dot = new ColourBox(primaryOf(this), 4);
            dot->setFixedSize(8, 8);
            line->addWidget(dot);
            auto* name = text(place.name.isEmpty() ? place.geohash5 : place.name, 13);
            name->setObjectName(QStringLiteral("placeName"));
            line->addWidget(name, 1);
            line->addWidget(secondary(countedText(QStringLiteral("count.photos"), place.count)));
            lines->addLayout(line);
        }
        column->addWidget(_card(list));
    }
    return _section("footprint", body);
}

QWidget* PhotoAnnualReport::_busiest(const _ReportData& data) {
    const auto top = _top(data.report.busiestDays, 1);
    // A null section is skipped by buildReport(), so a year without a busiest day has no heading
    // for it either.
    if (top.empty()) return nullptr;
    // The label may carry more than the date. "2024-03-05 Tue" is cut to "2024-03-05", which can
    // then equal the date of a chapter page.
    const QString day = busiestDayLabel(top.front().label);
    std::vector<_Pick> photos;
    // The search ends at the first page with this date, and up to 9 of its picks are taken. If the
    // book has no such page, the section shows the day and its count without photos.
    for (const PhotoChapterPage& page : data.book.days)
        if (page.date == day) {
            for (const PhotoMemoryPick& pick : page.picks)
                if (photos.size() < 9) photos.push_back({pick.path, pick.takenAt, QString()});
            break;
        }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* line = new QHBoxLayout;
    auto* dayLabel = text(day, 15, QFont::DemiBold);
    dayLabel->setObjectName(QStringLiteral("busiestDay"));
    line->addWidget(dayLabel);
    line->addWidget(text(countedText(QStringLiteral("count.photos"), top.front().count), 16, QFont::Bold, ui::NasTextColor(primaryOf(this))));
    line->addStretch(1);
    line->addWidget(secondary(nas::tr(QStringLiteral("photo.annual.busiestNote"))));
    column->addLayout(line);
    if (!photos.empty()) column->addWidget(photoWall(_context, photos, 440, 360, 5, 4, "annualBusiest"));
    return _section("busiest", body);
}

QWidget* PhotoAnnualReport::_seasons(const _ReportData& data) {
    const auto sums = seasonSums(monthCounts(data.report));
    // The order has to match the sums returned by seasonSums(). The names also form the
    // translation keys, so they are not free text.
    const char* const names[] = {"spring", "summer", "autumn", "winter"};
    auto* grid = new PhotoColumnsBox([](int width) { return metricColumns(width, 4); }, [](double) { return 84; }, 8);
    grid->setObjectName(QStringLiteral("seasonGrid"));
    for (int i = 0; i < 4; ++i) {
        auto* tile = new TintBox({12, 10, 12, 10});
        const QString season = QStringLiteral("photo.annual.season.") + QLatin1String(names[i]);
        tile->setObjectName(QStringLiteral("season:") + QLatin1String(names[i]));
        tile->column()->setSpacing(2);
        tile->column()->addWidget(text(nas::tr(season), 15, QFont::Bold));
        // The second key extends the first, as in "photo.annual.season.spring.months".
        tile->column()->addWidget(secondary(nas::tr(season + QStringLiteral(".months"))));
        auto* sum = text(countedText(QStringLiteral("photo.annual.momentCount"), sums[size_t(i)]), 13, QFont::Normal, ui::NasTextColor(primaryOf(this)));
        sum->setObjectName(QStringLiteral("seasonSum"));
        tile->column()->addWidget(sum);
        grid->addCard(tile);
    }
    return _section("seasons", grid);
}

QWidget* PhotoAnnualReport::_ending(const _ReportData& data) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    std::vector<PhotoLabelCount> all = data.report.scenes;
    all.insert(all.end(), data.report.activities.begin(), data.report.activities.end());
    // The same joined ranking as in the graph, but ten deep, so the graph's labels come first here
    // too.
    const auto words = _top(all, 10);
    if (!words.empty()) {
        auto* chips = new QWidget;
        auto* flow = new ui::NasFlowLayout(8, chips, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        QColor muted = ui::nasTheme(this).colors.surfaceContainerHighestOrSurface();
        muted.setAlphaF(0.5);
        for (size_t i = 0; i < words.size(); ++i) {
            // The first word has the highest count and gets the solid primary colour; its text
            // needs the matching contrast colour, while the others use secondary text on a faint
            // fill.
            auto* chip = new ColourBox(i == 0 ? primaryOf(this) : muted, 14);
            chip->setObjectName(QStringLiteral("keyword"));
            auto* inner = new QHBoxLayout(chip);
            inner->setContentsMargins(12, 5, 12, 5);
            inner->addWidget(i == 0 ? text(words[i].label, 12, QFont::DemiBold, ui::NasTextColor::onPrimary())
                                    : secondary(words[i].label));
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }
    // The counted phrases are formed before the sentence, so each number brings its own translated
    // noun and the sentence only has to place them.
    const TrParams counts{{QStringLiteral("year"), QString::number(data.report.year)},
                          {QStringLiteral("photos"), countedText(QStringLiteral("count.photos"), data.report.totalPhotos)},
                          {QStringLiteral("places"), countedText(QStringLiteral("count.places"), data.report.placeCount)},
                          {QStringLiteral("people"), countedText(QStringLiteral("count.people"), qint64(data.report.people.size()))}};
    auto* closing = text(nas::tr(QStringLiteral("photo.annual.closing"), counts), 14);
    closing->setObjectName(QStringLiteral("annualClosing"));
    // The closing is a full sentence that can be longer than the card is wide.
    closing->setWrapping(true);
    column->addWidget(_card(closing, {16, 16, 16, 16}));
    return _section("keywords", body);
}

// A tile that failed counts as settled, since only the loading state holds the answer back.
// Without a report on screen there is nothing to wait for.
bool PhotoAnnualReport::tilesSettled() const {
    if (!_boundary) return true;
    for (const auto* tile : _boundary->findChildren<ui::NasCoverImage*>())
        if (tile->state() == ui::NasCoverImage::State::loading) return false;
    for (const auto* grid : _boundary->findChildren<PhotoSectionGrid*>())
        if (!grid->settled()) return false;
    return true;
}

QCoro::Task<QImage> PhotoAnnualReport::renderReport() {
    QPointer<PhotoAnnualReport> self(this);
    // A rebuild during the wait, for instance after a change of language, destroys the report
    // being rendered. The guarded pointer then turns null and the result is a null image.
    QPointer<QWidget> boundary = _boundary;
    if (!boundary) co_return QImage();
    // The hold is set on the grids before the wait begins and taken back once the picture is
    // drawn, so the two calls belong together.
    for (auto* grid : boundary->findChildren<PhotoSectionGrid*>()) grid->setHoldAll(true);
    // Photos first, so that the image shows them: wait for every tile to load or fail, at most a few seconds.
    QElapsedTimer waited;
    waited.start();
    // The order of the tests matters: `self` must be known to exist before the member function is
    // called. On a timeout the report is drawn with the tiles it has.
    while (self && boundary && !tilesSettled() && waited.elapsed() < kTileWait.count()) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(50);
        // Waiting on a timer returns to the event loop, which lets the images arrive. A plain
        // sleep would block the very loads this loop waits for.
        co_await tick;
    }
    if (!self || !boundary) co_return QImage();
    // The margin is added on all four sides, so the picture is wider and taller than the report by
    // twice kExportMargin.
    const QSize logical = boundary->size().grownBy(QMargins(kExportMargin, kExportMargin, kExportMargin, kExportMargin));
    // Rounded up, so that a fractional product does not cut off the last row or column of pixels.
    QImage image(int(std::ceil(logical.width() * kExportRatio)), int(std::ceil(logical.height() * kExportRatio)), QImage::Format_ARGB32_Premultiplied);
    // From here on painters count in logical units, and the page draws at its normal size but with
    // more pixels. This has to be set before any drawing.
    image.setDevicePixelRatio(kExportRatio);
    {
        // The page's backdrop goes under the sections: the text is drawn for it, and a viewer shows what lies
        // under a transparent image (often white, where light text vanishes).
        QPainter painter(&image);
        // The painter lives in a block of its own because an image takes one active painter at a
        // time, and the render call below opens another.
        ui::nasStyle(boundary)->background.paint(painter, QRectF(QPointF(0, 0), QSizeF(logical)));
    }
    // The flags leave out the widget's window background, which would otherwise cover the backdrop
    // just painted. The offset puts the report inside the margin.
    boundary->render(&image, QPoint(kExportMargin, kExportMargin), QRegion(), QWidget::DrawChildren);
    for (auto* grid : boundary->findChildren<PhotoSectionGrid*>()) grid->setHoldAll(false);
    co_return image;
}

QCoro::Task<void> PhotoAnnualReport::_export() {
    // A second call while one export runs ends here, as does one before any report has been
    // loaded.
    if (_exporting || !_data) co_return;
    QPointer<PhotoAnnualReport> self(this);
    // Set before the first wait, so that no other press or change of year can slip in between.
    _exporting = true;
    refreshSaveButton();
    try {
        QImage image = co_await renderReport();
        // The image is null when the report went away during the wait; the export then ends
        // without a message and the button comes back.
        if (self && !image.isNull()) {
            // Encoding a tall image takes a while: off the UI thread.
            QFuture<QByteArray> encoding = encodePngOffThread(std::move(image));
            const QByteArray bytes = co_await encoding;
            // The page may have gone during the encoding, and the save dialog needs it as its
            // parent.
            if (self && !bytes.isEmpty()) {
                // _year is still the year of the picture, because _shiftYear() refuses to change
                // it during an export.
                const QString name = nas::tr(QStringLiteral("photo.annual.fileName"), {{QStringLiteral("year"), QString::number(_year)}}) + QStringLiteral(".png");
                const std::optional<QString> path = co_await saveAnnualReportPng(this, bytes, name);
                // No path means that the user cancelled, which needs no message.
                if (self && path) ui::NasSnack::show(this, ui::translated(QStringLiteral("photo.annual.saved"), {{QStringLiteral("path"), *path}}));
            }
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A failed write arrives here as an exception with its reason, and the user sees that
        // reason.
        if (self) ui::NasSnack::show(this, LiveText(failure));
    }
    if (!self) co_return;
    // Reached after success, cancelling and failure alike, so the button becomes usable again in
    // each case.
    _exporting = false;
    refreshSaveButton();
}

PhotoAnnualPage::PhotoAnnualPage(PhotoContext context, bool /*embedded*/, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("photoAnnualPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The report fills the page without margins and becomes its child; loading, state and export
    // all live in the report.
    layout->addWidget(new PhotoAnnualReport(context));
}

}  // namespace nas

#include "moc_photo_annual_report.cpp"

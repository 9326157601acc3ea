/*
 * Builds the widgets of the task card from plain data. videoTaskCardContent puts the parts
 * together: a header with the refresh button, the statistics block, the task rows per library and
 * the button that runs fillActors. _libraryTaskRow asks _aggregate for one summary per kind and
 * hands each to _kindLine, while _statsBlock reads its numbers straight from the statistics JSON.
 * The widgets keep no link to that data, so a change is shown by building the card anew; user
 * actions leave through the callbacks in VideoTaskCardActions.
 */
#include "features/video/settings/video_task_card.h"

#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

// Sets both which kinds a library shows and their order from top to bottom. The strings have to
// equal what videoTaskKindOf returns and also end the video.task.kind. translation keys; its
// fourth result, other, is not listed, so such tasks get no line.
const char* const kKinds[] = {"scan", "scrape", "subtitle"};

// With a fraction the bar is determinate, without one it is Qt's busy indicator.
QProgressBar* thinBar(std::optional<double> fraction) {
    auto* bar = new QProgressBar;
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    if (fraction) {
        bar->setRange(0, 1000);
        // Shares become thousandths, cut to the range first: 0.375 gives 375, 1.2 gives 1000 and
        // -0.1 gives 0.
        bar->setValue(int(std::clamp(*fraction, 0.0, 1.0) * 1000));
    } else {
        bar->setRange(0, 0);  // a moving bar without a value
    }
    return bar;
}

QString numberText(const Json& map, const char* key) { return QString::number(lenient::wholeOrZero(map, key)); }

// A large bold number above a small caption.
QWidget* figure(const QString& number, const char* caption, bool primary, const QString& name) {
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* value = ui::makeLabel(number, 22, QFont::Bold, primary ? ui::NasTextColor::primary() : ui::NasTextColor::onSurface());
    value->setObjectName(QStringLiteral("value"));
    column->addWidget(value);
    auto* label = ui::makeLabel(t(caption), 12, QFont::Normal, ui::NasTextColor::secondary());
    label->setObjectName(QStringLiteral("caption"));
    label->setWrapping(true);  // three figures share a narrow card: a long caption takes a second line
    column->addWidget(label);
    column->addStretch(1);
    return box;
}

// While a recount runs, a spinner takes the button's place, so the card offers no way to start a
// second one; the callback is then unused.
QWidget* recountButton(bool recounting, const std::function<void()>& recount) {
    if (recounting) {
        auto* spinner = new ui::NasSpinner(16, 2);
        spinner->setObjectName(QStringLiteral("videoStatsRecounting"));
        return spinner;
    }
    auto* button = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, recount), ui::translated("video.stats.recount"));
    button->setObjectName(QStringLiteral("videoStatsRecount"));
    return button;
}

// Null when byLibrary is missing, is not an array or is empty, and the caller then adds nothing.
QWidget* statsByLibrary(const Json& snapshot) {
    const auto list = snapshot.find("byLibrary");
    if (list == snapshot.end() || !list->is_array() || list->empty()) return nullptr;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("videoStatsByLibrary"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    column->addWidget(ui::kept(ui::makeLabel(QString(), 12, QFont::DemiBold, ui::NasTextColor::secondary()), ui::translated("video.stats.byLibrary")));
    // Only the first four entries are considered, so 7 libraries give at most 4 lines. An entry
    // that is not an object is skipped but still uses up one of the four places.
    const size_t shown = std::min<size_t>(4, list->size());
    for (size_t i = 0; i < shown; ++i) {
        const Json& entry = (*list)[i];
        if (!entry.is_object()) continue;
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("videoStatsLibrary"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(ui::makeLabel(lenient::textOr(entry, "name", QString()), 12, QFont::Normal, ui::NasTextColor::onSurface()), 1);
        // This pair puts unscraped against total, unlike the counts under the bar, which put
        // scraped first.
        row->addWidget(ui::makeLabel(lenient::textOr(entry, "unscraped", QStringLiteral("0")) + QStringLiteral(" / ") +
                                         lenient::textOr(entry, "total", QStringLiteral("0")),
                                     12, QFont::Normal, ui::NasTextColor::secondary()));
        column->addWidget(line);
    }
    return box;
}

}  // namespace

// Only a running summary gets a bar; otherwise a stretch takes the same room and keeps the status
// text at the right edge.
QWidget* _kindLine(const QString& kind, const VideoTaskAgg& summary) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("videoTaskLine:") + kind);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* label = ui::makeLabel(nas::tr(QStringLiteral("video.task.kind.") + kind), 12, QFont::Normal, ui::NasTextColor::secondary());
    // A fixed label width lets the bars of a library's lines start at the same place.
    label->setFixedWidth(48);
    row->addWidget(label);
    if (summary.state == QLatin1String("running")) {
        // A progress of 0 says nothing about how far the task is, so the bar then moves without a
        // value; 0.42 fills 420 of 1000.
        QProgressBar* bar = thinBar(summary.progress > 0 ? std::optional<double>(summary.progress) : std::nullopt);
        bar->setObjectName(QStringLiteral("bar"));
        row->addWidget(bar, 1);
    } else {
        row->addStretch(1);
    }
    auto* status = ui::makeLabel(videoTaskStatusText(summary), 12, QFont::Normal,
                                 summary.state == QLatin1String("failed") ? ui::NasTextColor::danger() : ui::NasTextColor::secondary());
    status->setObjectName(QStringLiteral("status"));
    row->addWidget(status);
    return line;
}

// Summaries are gathered before a widget is made, so a library without tasks of the listed kinds
// creates nothing and returns null.
QWidget* _libraryTaskRow(const std::vector<VideoTask>& tasks, const VideoLibraryItem& library) {
    std::vector<std::pair<QString, VideoTaskAgg>> lines;
    for (const char* kind : kKinds)
        if (auto summary = _aggregate(tasks, library.id, QLatin1String(kind))) lines.emplace_back(QLatin1String(kind), *summary);
    if (lines.empty()) return nullptr;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("videoTaskRow:") + library.id);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    column->addWidget(ui::makeLabel(library.name, 13, QFont::DemiBold, ui::NasTextColor::onSurface()));
    for (const auto& [kind, summary] : lines) column->addWidget(_kindLine(kind, summary));
    return box;
}

// The recounting flag affects just the button, so old figures stay readable during a recount.
// Without statistics the block shrinks to a message and the button, so that a first count can
// still be started.
QWidget* _statsBlock(const std::optional<Json>& stats, bool recounting, const std::function<void()>& recount) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("videoStatsBlock"));
    auto* column = new QVBoxLayout(block);
    if (!stats) {
        column->setContentsMargins(0, 0, 0, 0);
        auto* row = new QHBoxLayout;
        row->addWidget(ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.stats.none")), 1);
        row->addWidget(recountButton(recounting, recount));
        column->addLayout(row);
        return block;
    }
    const Json& snapshot = *stats;
    // A plain child widget paints its palette's window colour only with auto-fill on; without this
    // the tint set next would not show.
    block->setAutoFillBackground(true);
    ui::followPaletteColor(block, QPalette::Window, [](const ui::NasTheme& theme) { return ui::withOpacity(theme.colors.primary, 0.06); });
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(new ui::NasIconView(ui::NasIcon::insights, 18, ui::NasTextColor::primary()));
    // The day follows the title on its line, or goes under it when a narrow card has no room for both.
    auto* titled = new QWidget;
    auto* flow = new ui::NasFlowLayout(8, titled, 2);
    flow->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("video.stats.title")));
    auto* day = ui::makeLabel(lenient::textOr(snapshot, "day", QString()), 12, QFont::Normal, ui::NasTextColor::secondary());
    day->setObjectName(QStringLiteral("day"));
    flow->addWidget(day);
    head->addWidget(titled, 1);
    head->addWidget(recountButton(recounting, recount));
    column->addLayout(head);
    auto* figures = new QHBoxLayout;
    // Equal stretch lets the three figures share the width evenly; just the first is drawn in the
    // primary colour.
    figures->addWidget(figure(numberText(snapshot, "unscraped"), "video.stats.unscraped", true, QStringLiteral("unscraped")), 1);
    figures->addWidget(figure(numberText(snapshot, "scraped"), "video.stats.scraped", false, QStringLiteral("scraped")), 1);
    figures->addWidget(figure(numberText(snapshot, "noCNoSub"), "video.stats.noCNoSub", false, QStringLiteral("noCNoSub")), 1);
    column->addLayout(figures);
    const qint64 total = lenient::wholeOrZero(snapshot, "total");
    const qint64 scraped = lenient::wholeOrZero(snapshot, "scraped");
    // A total of 0 counts as complete, which also avoids dividing by zero. Otherwise 80 scraped of
    // 200 gives 0.4 and a bar value of 400, and thinBar caps a share above 1.
    QProgressBar* bar = thinBar(total == 0 ? 1.0 : double(scraped) / double(total));
    bar->setObjectName(QStringLiteral("videoStatsBar"));
    column->addWidget(bar);
    auto* counts = ui::makeLabel(QString::number(scraped) + QStringLiteral(" / ") + QString::number(total), 12, QFont::Normal,
                                 ui::NasTextColor::secondary());
    counts->setObjectName(QStringLiteral("videoStatsCounts"));
    column->addWidget(counts);
    if (QWidget* libraries = statsByLibrary(snapshot)) column->addWidget(libraries);
    return block;
}

// All state comes in as arguments, and the returned card has no parent yet, so the caller has to
// place it in a layout or delete it.
QWidget* videoTaskCardContent(const std::vector<VideoTask>& tasks, const std::optional<Json>& stats, bool recounting,
                              const std::vector<VideoLibraryItem>& libraries, const VideoTaskCardActions& actions) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(new ui::NasIconView(ui::NasIcon::schedule, 20));
    head->addWidget(ui::kept(ui::makeLabel(QString(), 15, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("video.task.title")), 1);
    auto* refresh = new ui::NasRefreshButton(actions.refresh);
    refresh->setObjectName(QStringLiteral("videoTaskRefresh"));
    head->addWidget(refresh);
    column->addLayout(head);
    auto* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.task.hint"));
    hint->setWrapping(true);
    column->addWidget(hint);
    column->addWidget(_statsBlock(stats, recounting, actions.recount));
    // The message depends on there being no libraries at all; a library without tasks is left out
    // through its null row.
    if (libraries.empty()) {
        auto* none = ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.task.none"));
        none->setObjectName(QStringLiteral("videoTaskNone"));
        column->addWidget(none);
    } else {
        for (const VideoLibraryItem& library : libraries)
            if (QWidget* row = _libraryTaskRow(tasks, library)) column->addWidget(row);
    }
    auto* fill = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, actions.fillActors), ui::translated("video.stats.actorFill"));
    fill->setLeadingIcon(ui::NasIcon::personSearch);
    fill->setObjectName(QStringLiteral("videoActorFill"));
    column->addWidget(fill, 0, Qt::AlignLeft);
    return new ui::NasCard(content, {}, {16, 14, 16, 14});
}

}  // namespace nas

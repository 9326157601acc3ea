#include "features/photo/library/photo_timeline_tab.h"

#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_year_view_page.h"
#include "features/photo/memories/photo_on_this_day_page.h"
#include "features/photo/shared/photo_pending_pane.h"
#include "nas_core/i18n.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/layout/nas_page_stack.h"
#include "nas_ui/mobile/nas_bulk.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "shell/mobile_frame.h"

#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nas {

PhotoTimelineTab::PhotoTimelineTab(PhotoContext context, SettingsStore& settings, QWidget* parent)
    : QWidget(parent), _context(context), _settings(settings) {
    setObjectName(QStringLiteral("photoTimelineTab"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

QWidget* PhotoTimelineTab::contentOf(Mode mode) {
    switch (mode) {
    case Mode::all: return new PhotoPage(_context, _settings);
    case Mode::favorite: return new PhotoPage(_context, _settings, {.favoritesOnly = true});
    case Mode::year: return new PhotoYearViewPage(_context, [this](int year, std::optional<int> month) { drillIntoRange(year, month); }, true);
    case Mode::today: return new PhotoOnThisDayPage(_context);
    }
    return new PhotoPendingPane;
}

void PhotoTimelineTab::build() {
    _built = true;
    // The whole timeline is one page in both layouts: what the person searched, filtered and scrolled to stays.
    if (!_compact) {
        // Widening drops the other compact pages; they start afresh when the window narrows again.
        QWidget* kept = nullptr;
        if (_stackHost) {
            if (_pages[0] && _allKey == QLatin1String("all")) {
                kept = _pages[0];
                _stack->removeWidget(kept);
                kept->setParent(this);  // out of the stack that goes
            }
            ui::discardWidget(_stackHost);
            _stackHost = nullptr;
            _stack = nullptr;
            _chips = nullptr;
            _pages = {};
            _allKey = QStringLiteral("all");
        }
        _wide = kept ? kept : new PhotoPage(_context, _settings);
        _layout->addWidget(_wide);
        _wide->show();
        return;
    }
    QWidget* kept = _wide;
    _wide = nullptr;
    if (kept) _layout->removeWidget(kept);
    _stackHost = new QWidget;
    auto* column = new QVBoxLayout(_stackHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _stack = new ui::NasPageStack;
    _stack->setObjectName(QStringLiteral("timeline-body"));
    for (int i = 0; i < 4; ++i) _stack->addWidget(new QWidget);
    column->addWidget(_stack, 1);
    // The chips keep their natural widths: shared out evenly, a longer label ("On this day") is cut on a phone.
    const char* const chipKeys[] = {"photo.timeline.all", "photo.timeline.year", "photo.onThisDay.title", "nav.favorites"};
    _chips = new ui::NasFloatingChips({QString(), QString(), QString(), QString()}, int(_mode), [this](int index) { select(index); }, true);
    for (std::size_t i = 0; i < _chips->chips().size(); ++i) ui::keepText(_chips->chips()[i], ui::translated(chipKeys[i]));
    _chips->setObjectName(QStringLiteral("timeline-chips"));
    column->addWidget(_chips);
    _layout->addWidget(_stackHost);
    if (kept) placePage(Mode::all, kept);
    // While the shell's bulk bar shows a selection, it takes the chips' place.
    if (ui::NasBulkController* bulk = ui::NasBulkScope::maybeOf(this)) {
        const auto sync = [chips = QPointer<ui::NasFloatingChips>(_chips), bulk] {
            if (chips) chips->setVisible(!bulk->spec().has_value());
        };
        connect(bulk, &ui::NasBulkController::changed, _chips, sync);
        sync();
    }
    select(int(_mode));
}

void PhotoTimelineTab::select(int index) {
    if (index < 0 || index > 3 || !_stack) return;
    _mode = Mode(index);
    if (!_pages[std::size_t(index)]) placePage(_mode, contentOf(_mode));
    _stack->setCurrentIndex(index);
    _chips->setSelectedIndex(index);
}

void PhotoTimelineTab::placePage(Mode mode, QWidget* page) {
    const int index = int(mode);
    QWidget* old = _stack->widget(index);
    _stack->insertWidget(index, page);
    _stack->removeWidget(old);
    ui::discardWidget(old);
    _pages[std::size_t(index)] = page;
}

void PhotoTimelineTab::drillIntoRange(int year, std::optional<int> month) {
    if (!_stack) return;
    const QString key = QStringLiteral("all:%1:%2").arg(year).arg(month.value_or(0));
    if (key != _allKey || !_pages[0]) {
        _allKey = key;
        placePage(Mode::all, new PhotoPage(_context, _settings, {.year = year, .month = month}));
    }
    select(int(Mode::all));
}

void PhotoTimelineTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Built at the first size it gets, so that a narrow window does not load the wide page first.
    const bool compact = isCompactWidth(this);
    if (_built && compact == _compact) return;
    _compact = compact;
    build();
}

}  // namespace nas

#include "moc_photo_timeline_tab.cpp"

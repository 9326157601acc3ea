/*
 * Shows the music sources as a grid of cards, closed by a card that adds folders, and turns their
 * controls into calls on the controller. Each card is built from a copy of its source and is not
 * updated in place: the controller emits changed(), and the view discards the cards, makes new
 * ones and places them. A card can therefore vanish while one of its dialogs is open, so its
 * coroutines copy what they need before the first wait and check guarded pointers after it. The
 * controller comes from the registry and may be shared with other users of it.
 */
#include "features/music/shell/source_setting/view/music_source_settings_view.h"

#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_session.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/dialog_util.h"
#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/compat/ui/music_square_button.h"
#include "features/music/shell/source_setting/controller/music_source_settings_controller.h"
#include "features/photo/shared/folder_picker.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QPropertyAnimation>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas::music {

namespace {

using nas::music::text;

// A help mark: the text of `helpKey` as its tooltip, and in the "提示" dialog when pressed.
ui::NasIconButton* helpButton(const char* helpKey) {
    // The handler keeps the pointer itself, not a copy of the text, so helpKey must outlive the
    // button; the callers here pass string literals.
    auto* button = new ui::NasIconButton(ui::NasIcon::infoOutline, {.box = 24, .iconSize = 18, .radius = 12, .iconColor = std::nullopt}, QString(),
                                         [helpKey] { runDetached(DialogUtil::showInfoDialog(textOf("tip"), textOf(helpKey), textOf("ok"))); });
    ui::keepToolTip(button, textOf(helpKey));
    return button;
}

// The row has no parent until the caller adds it to a layout. Its closing stretch pushes whatever
// the caller appends, such as a switch or a combo box, to the right edge.
QHBoxLayout* titledRow(const char* titleKey, const char* help) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::onSurface()), textOf(titleKey)));
    row->addWidget(helpButton(help));
    row->addStretch();
    return row;
}

void paintGlassCard(QWidget& card) {
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::NasColorScheme& colors = ui::nasTheme(&card).colors;
    QColor border = colors.outlineVariantResolved();
    painter.setPen(QPen(border, 0.5));
    painter.setBrush(colors.surface);
    // The inset of half a pixel on each side keeps the thin border within the widget, where it
    // would otherwise be partly cut off at the edges.
    painter.drawRoundedRect(QRectF(card.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

class AddSourceCard final : public QWidget {
public:
    AddSourceCard(std::function<void()> onTap, QWidget* parent = nullptr) : QWidget(parent), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("musicAddSourceCard"));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->addStretch();
        column->addWidget(new ui::NasIconView(ui::NasIcon::add, 38, ui::NasTextColor::primary()), 0, Qt::AlignHCenter);
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::Medium, ui::NasTextColor::onSurface()), textOf("music_source_add_card")));
        row->addWidget(helpButton("music_source_help_add_source"));
        row->addStretch();
        column->addLayout(row);
        column->addStretch();
    }

protected:
    void paintEvent(QPaintEvent*) override { paintGlassCard(*this); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release and just when the pointer is still inside, so a press can be called off
        // by dragging away from the card.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
    }

private:
    std::function<void()> _onTap;
};

}  // namespace

// Returns a changeable reference to one set of pickers for the whole process, so replacing a
// function here changes the picker for every later call. The session is fetched when a picker
// opens, not when the set is first made.
MusicFolderPickers& MusicFolderPickers::current() {
    static MusicFolderPickers pickers{
        [](QWidget* context, QString title) { return showFolderPickerMulti(context, musicSession(), std::move(title)); },
        [](QWidget* context, QString title) { return showFolderPicker(context, musicSession(), std::nullopt, std::move(title)); },
    };
    return pickers;
}

// Builds the card for the source's state at this moment. The handlers reach the card and the
// controller through guarded pointers, since a change can discard the card and the controller can
// go away on its own.
MusicSourceCard::MusicSourceCard(MusicSourceSettingsController& controller, const MusicSource& source, QWidget* parent)
    : QWidget(parent), _controller(controller), _source(source) {
    setObjectName(QStringLiteral("musicSourceCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    QPointer<MusicSourceCard> self(this);
    QPointer<MusicSourceSettingsController> owner(&controller);

    auto* head = new QHBoxLayout;
    if (!source.exists) {
        auto* relocate = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [self] {
            if (self) runDetached(self->relocate());
        }), textOf("photo_source_relocate"));
        relocate->setObjectName(QStringLiteral("musicSourceRelocate"));
        head->addWidget(relocate);
    }
    const QString availability = u'[' + text(source.exists ? "music_source_available" : "music_source_unavailable") + u']';
    head->addWidget(ui::makeLabel(availability, 13, QFont::Medium, ui::NasTextColor::state(source.exists ? QColor(0x2E, 0x7D, 0x32) : QColor(0xD3, 0x2F, 0x2F))));
    auto* path = ui::makeLabel(source.path, 13, QFont::Normal, ui::NasTextColor::onSurface());
    ui::usePlainText(path);
    path->setWordWrap(true);
    // A long path wraps to three lines at most; anything beyond is cut off, so that it can't push
    // the settings below out of the fixed cell.
    path->setMaximumHeight(3 * path->fontMetrics().lineSpacing());
    head->addWidget(path, 1);
    if (source.exists) {
        // Scanning needs nothing from the card, so the handler holds a copy of the path and the
        // controller, while deleting goes through the card's own coroutine.
        auto* scan = new MusicSquareButton(ui::NasIcon::refresh, textOf("music_source_scan_now"), [owner, p = source.path] {
            if (owner) runDetached(owner->scanSource(p));
        });
        scan->setObjectName(QStringLiteral("musicSourceScanNow"));
        head->addWidget(scan);
    }
    auto* remove = new MusicSquareButton(ui::NasIcon::deleteIcon, textOf("delete"), [self] {
        if (self) runDetached(self->confirmDelete());
    });
    remove->setObjectName(QStringLiteral("musicSourceDelete"));
    head->addWidget(remove);
    column->addLayout(head);

    // Captures the local column by reference, so it may be called just within this constructor.
    // The callbacks handed to it live on in the switches and must capture by value.
    const auto switchRow = [&](const char* title, const char* help, bool on, std::function<void(bool)> changed) {
        QHBoxLayout* row = titledRow(title, help);
        auto* toggle = new ui::NasSwitch(on, std::move(changed));
        row->addWidget(toggle);
        column->addLayout(row);
        return toggle;
    };
    // Carries its own copy of the source, whose id is what the controller uses to find the entry
    // to change. It stays usable after the card has been discarded.
    const auto update = [owner, source](MusicSourcePatch patch) {
        if (owner) runDetached(owner->updateSourceOptimistic(source, patch));
    };
    switchRow("music_source_scan_when_start", "music_source_help_scan_when_start", source.scanWhenStart == 1,
              [update](bool on) { update({.scanWhenStart = on ? 1 : 0}); });
    switchRow("music_source_scan_when_change", "music_source_help_scan_when_change", source.scanWhenChange == 1,
              [update](bool on) { update({.scanWhenChange = on ? 1 : 0}); });
    const int hours = MusicSourceSettingsController::getIntervalHours(source);
    _interval = switchRow("music_source_scan_interval", "music_source_help_scan_interval", source.scansAtIntervals(), [update, hours](bool on) {
        // Both fields are written together because scansAtIntervals() is true when either is set:
        // clearing one alone could leave the switch on. Switching on reuses the present interval,
        // or 2 hours when there is none, which is sent as 7,200,000 ms.
        update(on ? MusicSourcePatch{.scanInterval = 1, .scanIntervalMs = hours * MusicSourceSettingsController::kHourMs}
                  : MusicSourcePatch{.scanInterval = 0, .scanIntervalMs = 0});
    });

    _hoursRow = new QWidget;
    auto* hoursLine = new QHBoxLayout(_hoursRow);
    hoursLine->setContentsMargins(0, 0, 0, 0);
    hoursLine->addWidget(ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::onSurface()), textOf("music_source_scan_interval_hours")));
    hoursLine->addStretch();
    _hours = new QComboBox;
    for (int h = 1; h <= 24; ++h) _hours->addItem(QString::number(h), h);
    // Hours start at 1 and indexes at 0, so 6 hours selects index 5. getIntervalHours() stays
    // within 1 to 24, which keeps the index valid.
    _hours->setCurrentIndex(hours - 1);
    // activated fires on a user's choice and not on setCurrentIndex(), so filling in the current
    // value sends no update.
    connect(_hours, &QComboBox::activated, this, [update, this](int index) {
        const int chosen = _hours->itemData(index).toInt();
        update({.scanInterval = 1, .scanIntervalMs = chosen * MusicSourceSettingsController::kHourMs});
    });
    hoursLine->addWidget(_hours);
    _hoursRow->setVisible(source.scansAtIntervals());
    column->addWidget(_hoursRow);

    QHBoxLayout* typeRow = titledRow("music_source_show_type", "music_show_type_alert");
    _showType = new QComboBox;
    _showType->addItem(text("file"), QStringLiteral("music"));
    _showType->addItem(text("dir"), QStringLiteral("series"));
    // The labels are translated, while the item data holds the value sent to the server. Any type
    // other than "series" is shown as the first choice.
    _showType->setCurrentIndex(source.showType == QLatin1String("series") ? 1 : 0);
    connect(_showType, &QComboBox::activated, this, [self](int index) {
        if (self) runDetached(self->chooseShowType(self->_showType->itemData(index).toString()));
    });
    typeRow->addWidget(_showType);
    column->addLayout(typeRow);
    column->addStretch();
}

// Runs on a newly made card, whose hours row already has its final visibility; wasShown comes from
// the card it replaces. With no difference nothing is animated.
void MusicSourceCard::fadeHoursFrom(bool wasShown) {
    const bool shown = _source.scansAtIntervals();
    if (wasShown == shown) return;
    auto* effect = new QGraphicsOpacityEffect(_hoursRow);
    _hoursRow->setGraphicsEffect(effect);
    // The row has to be visible in both directions, since a hidden row could not be seen fading
    // out. The finished handler then sets the visibility that is to last.
    _hoursRow->setVisible(true);
    auto* fade = new QPropertyAnimation(effect, "opacity", _hoursRow);
    fade->setDuration(kHoursFadeMs);
    fade->setStartValue(shown ? 0.0 : 1.0);
    fade->setEndValue(shown ? 1.0 : 0.0);
    QPointer<QWidget> row(_hoursRow);
    connect(fade, &QPropertyAnimation::finished, _hoursRow, [row, shown] {
        if (!row) return;
        // Passing null makes the row delete its effect, so it is painted directly again once the
        // fade has ended.
        row->setGraphicsEffect(nullptr);
        row->setVisible(shown);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// The combo box already shows the new choice when this starts. A confirmed change goes to the
// controller, and the cards are then rebuilt; a declined one has to be undone here, as nothing
// else would reset the box.
QCoro::Task<void> MusicSourceCard::chooseShowType(QString showType) {
    const QString current = _source.showType.isEmpty() ? QStringLiteral("music") : _source.showType;
    if (showType == current) co_return;
    QPointer<MusicSourceCard> self(this);
    QPointer<MusicSourceSettingsController> owner(&_controller);
    // Copied before the dialog opens, because a list change during the question can discard this
    // card and its source with it.
    const MusicSource source = _source;
    QCoro::Task<bool> asking = DialogUtil::showConfirmDialog(textOf("need_confirm"), textOf("music_source_show_type_switch_confirm"), textOf("ok"),
                                                             textOf("cancel"));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed) {
        if (self) self->_showType->setCurrentIndex(current == QLatin1String("series") ? 1 : 0);
        co_return;
    }
    if (!owner) co_return;
    const MusicSourcePatch patch{.showType = showType};
    QCoro::Task<void> updating = owner->updateSourceOptimistic(source, patch);
    co_await std::move(updating);
}

QCoro::Task<void> MusicSourceCard::confirmDelete() {
    QPointer<MusicSourceSettingsController> owner(&_controller);
    const MusicSource source = _source;
    // The question is a function that makes its text when called, so it holds the path by value
    // and does not depend on the card still existing.
    const auto question = [path = source.path] {
        return CompatTrParams::trParams(QStringLiteral("music_source_delete_confirm"), {{QStringLiteral("path"), path}});
    };
    QCoro::Task<bool> asking = DialogUtil::showConfirmDialog(textOf("need_confirm"), question, textOf("delete"), textOf("cancel"),
                                                             ui::NasButton::Tone::destructive);
    // After the answer just the controller is needed. The card is deliberately not touched again,
    // since the deletion removes it from the grid.
    if (!co_await std::move(asking) || !owner) co_return;
    QCoro::Task<void> deleting = owner->deleteSourceOptimistic(source);
    co_await std::move(deleting);
}

QCoro::Task<void> MusicSourceCard::relocate() {
    QPointer<MusicSourceCard> self(this);
    QPointer<MusicSourceSettingsController> owner(&_controller);
    const MusicSource source = _source;
    QCoro::Task<bool> asking = DialogUtil::showConfirmDialog(textOf("need_confirm"), textOf("photo_source_relocate_confirm"), textOf("confirm"),
                                                             textOf("cancel"));
    // The card itself must still exist here because it is the context of the folder picker. Once a
    // folder is chosen, the controller and the copied source are enough.
    if (!co_await std::move(asking) || !self) co_return;
    QCoro::Task<std::optional<QString>> picking = MusicFolderPickers::current().pickOne(this, text("choose_path"));
    const std::optional<QString> path = co_await std::move(picking);
    if (!path || !owner) co_return;
    QCoro::Task<void> moving = owner->relocateSource(source, *path);
    co_await std::move(moving);
}

void MusicSourceCard::paintEvent(QPaintEvent*) { paintGlassCard(*this); }

MusicSourceSettingsView::MusicSourceSettingsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicSourceSettingsView"));
    auto& registry = MusicRegistry::instance();
    // A controller already in the registry is used as it stands, without another onInit().
    // Otherwise this view registers one and remembers that it did, so that its destructor knows
    // whether to remove it.
    _controller = registry.find<MusicSourceSettingsController>();
    const bool own = !_controller;
    if (own) {
        _controller = registry.put(std::make_shared<MusicSourceSettingsController>());
        _controller->onInit();
    }
    setProperty("ownsController", own);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(ui::kept(ui::makeLabel(QString(), 18, QFont::DemiBold, ui::NasTextColor::onSurface()), textOf("settings_source")));
    header->addStretch();
    header->addWidget(ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text,
                                        [this] { runDetached(_controller->scanSource(QStringLiteral("all"))); }), textOf("music_source_scan_all")));
    header->addWidget(ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::refresh, {}, QString(), [this] { runDetached(_controller->fetchSources()); }), textOf("refresh")));
    column->addLayout(header);
    _failureLine = makeMusicFailureLine([this] { runDetached(_controller->fetchSources()); });
    column->addWidget(_failureLine);

    auto* scroll = new QScrollArea;
    _grid = new QWidget;
    ui::makeTransparentScroll(scroll, _grid);
    column->addWidget(scroll, 1);
    _addCard = new AddSourceCard([this] { runDetached(pickAndAdd()); }, _grid);
    connect(_controller.get(), &MusicSourceSettingsController::changed, this, &MusicSourceSettingsView::rebuild);
    // The cards show their sources' settings in the new language, as after any change of them.
    ui::onLanguageChange(this, [this] { rebuild(); });
    // Comes last because it uses the failure line, the grid and the add card. It also draws what
    // the controller held before changed() was connected, which no signal would announce again.
    rebuild();
}

MusicSourceSettingsView::~MusicSourceSettingsView() {
    // Removes the controller just when this view registered it and the registry still holds that
    // same one; a controller put there later by someone else is left alone.
    if (property("ownsController").toBool() && MusicRegistry::instance().find<MusicSourceSettingsController>() == _controller)
        MusicRegistry::instance().remove<MusicSourceSettingsController>({}, true);
}

// The 32 is the view's left and right margin of 16 each. A row of n columns has n - 1 gaps, so
// adding one gap to the width lets each column count as 412 with its gap. A width below 32 counts
// as 0, and the result is at least one column.
int MusicSourceSettingsView::columnsFor(int availableWidth) {
    const int w = std::clamp(availableWidth - 32, 0, 99'999);
    return std::clamp((w + kGap) / 412, 1, 99);
}

QCoro::Task<void> MusicSourceSettingsView::pickAndAdd() {
    QPointer<MusicSourceSettingsView> self(this);
    QCoro::Task<std::optional<QStringList>> picking = MusicFolderPickers::current().pickMany(this, text("music_pick_source_folders"));
    const std::optional<QStringList> paths = co_await std::move(picking);
    // A cancelled picker and an empty choice both end here without a request. The view is checked
    // too, since the controller is reached through it.
    if (!paths || paths->isEmpty() || !self) co_return;
    QCoro::Task<bool> adding = self->_controller->addSources(*paths);
    co_await std::move(adding);
}

void MusicSourceSettingsView::rebuild() {
    _failureLine->setVisible(_controller->loadFailed());
    // The cards are made anew on every change; a source's hours row fades from how its card showed it.
    QHash<qint64, bool> hoursShown;
    // The old cards are read before they are discarded, as they hold the last record of how each
    // source was shown. A source without an earlier card gets no entry and appears without a fade.
    for (MusicSourceCard* card : _cards) hoursShown.insert(card->source().id, card->source().scansAtIntervals());
    for (MusicSourceCard* card : _cards) ui::discardWidget(card);
    _cards.clear();
    for (const MusicSource& source : _controller->sources()) {
        auto* card = new MusicSourceCard(*_controller, source, _grid);
        // A child made after its parent is on screen stays hidden until it is shown explicitly.
        card->show();
        if (const auto it = hoursShown.constFind(source.id); it != hoursShown.constEnd()) card->fadeHoursFrom(*it);
        _cards.push_back(card);
    }
    place();
}

// Sets the geometry of every cell by hand, as the grid has no layout. It has to run after each
// change of the cards and each change of width.
void MusicSourceSettingsView::place() {
    const int available = width();
    const int columns = columnsFor(available);
    const int inner = _grid->parentWidget() ? _grid->parentWidget()->width() : available - 32;
    // Takes the gaps between the columns off first, two of them for three columns, and shares the
    // rest equally. Pixels left over by the division stay free at the right, and the width is kept
    // at 1 or more.
    const int cellWidth = std::max(1, (inner - (columns - 1) * kGap) / columns);
    std::vector<QWidget*> cells(_cards.begin(), _cards.end());
    // The add card goes last, so it follows the sources and is the single cell when there are
    // none.
    cells.push_back(_addCard);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Cells fill row by row: with three columns, index 4 lands in row 1, column 1.
        const int row = int(i) / columns, col = int(i) % columns;
        cells[i]->setGeometry(col * (cellWidth + kGap), row * (kCellHeight + kGap), cellWidth, kCellHeight);
    }
    // Rounds up, so a partly filled row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    // The height then includes the gaps between the rows and one more below the last.
    const int rows = (int(cells.size()) + columns - 1) / columns;
    _grid->setMinimumHeight(rows * kCellHeight + (rows - 1) * kGap + kGap);
}

// A new width just moves the existing cards; they are not rebuilt, so a running fade goes on.
void MusicSourceSettingsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

}  // namespace nas::music

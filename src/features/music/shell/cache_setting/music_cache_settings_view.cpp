/*
 * Builds the page once in the constructor and from then on redraws it from the controller: each
 * `changed` runs refresh(), which copies the state into the widgets. User input goes the other
 * way, through callbacks that call the controller, whose signal then brings the result back. The
 * view, the music registry and the button callbacks share the controller, so a clear in progress
 * can outlast the page. In the constructor the widgets come first, then the connection, then the
 * first read, because refresh() needs the widgets in place.
 */
#include "features/music/shell/cache_setting/music_cache_settings_view.h"

#include "features/music/shell/cache_setting/music_cache_settings_controller.h"
#include "features/music/shell/cache_setting/music_stat_tile.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_glass_card.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas::music {
namespace {

using nas::music::text;

// The row has no parent yet; the caller's addLayout() takes it over. The stretch at the end keeps
// icon and title together at the left.
QHBoxLayout* sectionHead(ui::NasIcon icon, const char* title) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new ui::NasIconView(icon, 20));
    row->addWidget(ui::kept(ui::makeLabel(QString(), 15, QFont::DemiBold, ui::NasTextColor::onSurface()), textOf(title)));
    row->addStretch();
    return row;
}

}  // namespace

MusicCacheSettingsView::MusicCacheSettingsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicCacheSettings"));
    // The view keeps its own share of the controller, which the destructor also uses to tell
    // whether the registered one is still this page's.
    _ctrl = MusicRegistry::instance().put(std::make_shared<MusicCacheSettingsController>(MusicPlayServiceController::instance()));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(ui::kept(ui::makeLabel(QString(), 20, QFont::Bold, ui::NasTextColor::onSurface()), textOf("music_cache_settings_title")));
    header->addStretch();
    // Reads with the indicator, unlike the reads that follow a changed setting; a click while such
    // a read runs is dropped by the controller.
    auto* reload = ui::keptToolTip(new ui::NasRefreshButton([ctrl = _ctrl] { ctrl->refreshStats(true); }, std::nullopt, QString()), textOf("refresh"));
    reload->setObjectName(QStringLiteral("musicCacheRefresh"));
    header->addWidget(reload);
    outer->addLayout(header);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 120);  // room for the player dock below
    column->setSpacing(12);

    // Options: the switch, the maximum and its apply button.
    auto* options = new QWidget;
    auto* optionRows = new QVBoxLayout(options);
    optionRows->setContentsMargins(0, 0, 0, 0);
    optionRows->setSpacing(10);
    optionRows->addLayout(sectionHead(ui::NasIcon::tune, "music_cache_settings_section_options"));
    auto* switchRow = new QHBoxLayout;
    auto* switchTexts = new QVBoxLayout;
    switchTexts->setSpacing(2);
    switchTexts->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::onSurface()), textOf("music_cache_settings_enabled")));
    auto* tip = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), textOf("music_cache_settings_enabled_tip"));
    tip->setWordWrap(true);
    switchTexts->addWidget(tip);
    // The stretch gives the texts the spare width, so the tip can wrap while the switch stays at
    // the right edge.
    switchRow->addLayout(switchTexts, 1);
    _enabled = new ui::NasSwitch(_ctrl->enabled(), [ctrl = _ctrl](bool on) { ctrl->toggleEnabled(on); });
    _enabled->setObjectName(QStringLiteral("musicCacheEnabled"));
    switchRow->addWidget(_enabled);
    optionRows->addLayout(switchRow);
    auto* maxRow = new QHBoxLayout;
    _maxItems = new QLineEdit;
    _maxItems->setObjectName(QStringLiteral("musicCacheMaxItems"));
    ui::keepPlaceholder(_maxItems, textOf("music_cache_settings_max_items"));
    // The pattern also accepts an empty text. QLineEdit emits returnPressed only for acceptable
    // input, so Return in an emptied field still reaches applyMaxItems(), which answers with the
    // toast.
    _maxItems->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), _maxItems));
    _maxItems->setInputMethodHints(Qt::ImhDigitsOnly);
    _maxItems->setMinimumHeight(45);
    connect(_maxItems, &QLineEdit::returnPressed, this, &MusicCacheSettingsView::applyMaxItems);
    maxRow->addWidget(ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::onSurface()), textOf("music_cache_settings_max_items")));
    maxRow->addWidget(_maxItems, 1);
    _apply = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { applyMaxItems(); }), textOf("music_cache_settings_apply"));
    _apply->setObjectName(QStringLiteral("musicCacheApply"));
    _apply->setMinimumHeight(45);
    maxRow->addWidget(_apply);
    optionRows->addLayout(maxRow);
    column->addWidget(new CustomGlassCard(options));

    // Statistics: the two tiles and the clear button.
    auto* stats = new QWidget;
    auto* statRows = new QVBoxLayout(stats);
    statRows->setContentsMargins(0, 0, 0, 0);
    statRows->setSpacing(10);
    statRows->addLayout(sectionHead(ui::NasIcon::storage, "music_cache_settings_section_stats"));
    _tiles = new MusicCacheStatTiles;
    statRows->addWidget(_tiles);
    QPointer<MusicCacheSettingsView> self(this);
    _clear = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined, [ctrl = _ctrl] {
        // The controller is a parameter, not a capture: parameters are copied into the coroutine's
        // frame, whereas captures would die with this temporary lambda at the first suspension.
        // The copy also keeps the controller alive until the clear ends. If the clear throws, the
        // success toast is not reached.
        runDetached([](std::shared_ptr<MusicCacheSettingsController> c) -> QCoro::Task<void> {
            QCoro::Task<void> clearing = c->clearCache();
            co_await std::move(clearing);
            ToastUtil::show(textOf("operation_success"));
        }(ctrl));
    }), [this] { return text(_ctrl->clearing() ? "music_cache_settings_clearing" : "music_cache_settings_clear"); });
    _clear->setObjectName(QStringLiteral("musicCacheClear"));
    statRows->addWidget(_clear);
    column->addWidget(new CustomGlassCard(stats));
    column->addStretch();

    auto* scroll = new QScrollArea;
    ui::makeTransparentScroll(scroll, body);
    outer->addWidget(scroll, 1);

    // Over the list while the counts are read; taps pass through.
    _spinner = new ui::NasSpinner(36, 4, this);
    _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    _spinner->hide();

    // Connected before onInit(), whose first `changed` shows the spinner. The refresh() in between
    // fills the field and the switch from the service without waiting for the counts.
    connect(_ctrl.get(), &MusicCacheSettingsController::changed, this, &MusicCacheSettingsView::refresh);
    refresh();
    _ctrl->onInit();
}

MusicCacheSettingsView::~MusicCacheSettingsView() {
    // A running clear can hold the controller past this point and emit again; the connection must
    // not call refresh() on a view that is being destroyed.
    disconnect(_ctrl.get(), nullptr, this, nullptr);
    // Another page may have registered its own controller meanwhile; that one stays.
    if (MusicRegistry::instance().find<MusicCacheSettingsController>() == _ctrl)
        MusicRegistry::instance().remove<MusicCacheSettingsController>({}, true);
}

// An empty text fails the conversion, and so does a number too large for 64 bits, such as twenty
// nines. " 12 " gives 12, and "-5" gives -5, which the caller turns away.
std::optional<qint64> MusicCacheSettingsView::_parseMaxItems(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

void MusicCacheSettingsView::applyMaxItems() {
    const std::optional<qint64> value = _parseMaxItems(_maxItems->text());
    // Zero passes and goes to the service as it is.
    if (!value || *value < 0) {
        ToastUtil::show(textOf("music_cache_settings_invalid_max_items"));
        return;
    }
    _ctrl->setMaxItems(*value);
}

void MusicCacheSettingsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The spinner is in no layout, so it is centred by hand: 36 wide on a page 400 wide, it starts
    // at (400 - 36) / 2 = 182.
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
}

void MusicCacheSettingsView::refresh() {
    const MusicCacheSettingsController& c = *_ctrl;
    // The field follows the service: a number typed but not applied gives way to the current maximum.
    const QString current = QString::number(c.maxItems());
    // Written only when it differs, since setText() moves the cursor to the end and drops the
    // selection and the undo history.
    if (_maxItems->text().trimmed() != current) _maxItems->setText(current);
    _enabled->setChecked(c.enabled());
    _maxItems->setEnabled(c.enabled());
    _apply->setEnabled(c.enabled());
    _tiles->setStats(c.cachedCount(), c.cachedBytes());
    _clear->setEnabled(!c.clearing());
    // Chooses between the same two keys as the text source given to the button in the constructor;
    // the two places must agree, or a language change would show another text.
    _clear->setText(text(c.clearing() ? "music_cache_settings_clearing" : "music_cache_settings_clear"));
    _spinner->setVisible(c.loading());
    // Puts the spinner above its sibling, the scroll area.
    if (c.loading()) _spinner->raise();
}

}  // namespace nas::music

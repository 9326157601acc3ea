/*
 * Keeps one page slot per shell id in a stack and draws the frame around whichever slot is
 * current. Opening an app stores its id, fills its slot from the registered factory the first
 * time, then switches the stack and brings the notice, side navigation and top bar in step. The
 * frame is thrown away and rebuilt when the width crosses kWideFrom or the language changes, but
 * the stack is moved across, so pages keep their state. The live shell, the go-home action and the
 * last place are process-wide statics, so static callers can reach the shell and a later shell can
 * resume where the former one was.
 */
#include "shell/app_shell.h"

#include "core/api_session.h"
#include "core/app_visibility.h"
#include "nas_core/app_registry.h"
#include "nas_core/capability_matrix.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/format/layout_mode.h"
#include "nas_ui/layout/nas_page_stack.h"
#include "nas_ui/navigation/nas_capability_notice.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "nas_ui/navigation/nav_scroll_keeper.h"
#include "nas_ui/navigation/nas_top_bar.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "shell/app_visuals.h"
#include "shell/later_page_show.h"
#include "shell/shell_back.h"
#include "shell/shell_identity.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace nas {

namespace {

// Set by the constructor and cleared by the destructor only if it still names that shell, so a
// newer shell stays registered when an older one goes.
AppShell*& liveShell() {
    static AppShell* shell = nullptr;
    return shell;
}

std::function<void()>& goHomeAction() {
    static std::function<void()> action;
    return action;
}

// Where the signed-in user was last, so that a sign-in after the server dropped the session returns there.
struct ShellPlace {
    QString server;
    QString user;
    QString appId;
};

// Outlives the shell. Each showCurrent() overwrites it, so the constructor has to read it before
// its first call.
ShellPlace& lastPlace() {
    static ShellPlace place;
    return place;
}

// A zero-size placeholder that holds a slot in the stack until showCurrent() replaces it with the
// real page.
QWidget* emptyView() {
    auto* view = new QWidget;
    view->setFixedSize(0, 0);
    return view;
}

// The notice's level for an app, or none when no notice shows (flag off, no row, or full support).
std::optional<CapabilityLevel> noticeLevel(const QString& appId, bool flag, const CapabilityEntry*& entry) {
    // `entry` is null when the flag is off or the app has no row. Whenever a level is returned it
    // is non-null, which lets refreshChrome() read the name key without another check.
    entry = flag ? CapabilityMatrix::forApp(appId) : nullptr;
    if (!entry) return std::nullopt;
    const CapabilityLevel level = entry->levelOn(EndpointHost::endpoint);
    if (level == CapabilityLevel::full) return std::nullopt;
    return level;
}

}  // namespace

AppShell::AppShell(ApiSession& session, SettingsStore& settings, QWidget* parent)
    : QWidget(parent), _session(session), _settings(settings), _stack(new ui::NasPageStack(this)) {
    setObjectName("appShell");
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    // One slot per id in shellIds() order, so an id's index in that list is also its stack index.
    // pageFor(), showCurrent() and showPage() rely on this, so the list must not change while a
    // shell lives.
    for (int i = 0; i < shellIds().size(); ++i) _stack->addWidget(emptyView());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Pages and the navigation hold copies of this shared pointer, never the shell itself. A call
    // that comes after the shell is gone finds the QPointer null and does nothing.
    _opener = std::make_shared<std::function<void(const QString&)>>(
        [self = QPointer<AppShell>(this)](const QString& id) {
            if (self) self->open(id);
        });
    liveShell() = this;
    goHomeAction() = [self = QPointer<AppShell>(this)] {
        if (self) self->open(AppPageTable::kHome);
    };
    // The first pair of parentheses fetches the registered function, the second runs it. The test
    // comes first because calling an empty std::function throws.
    if (_settings.getBool("sync.auto") == true && ShellStartChores::startSyncScheduler()) {
        ShellStartChores::startSyncScheduler()();
    }
    if (ShellStartChores::refreshSyncTray()) ShellStartChores::refreshSyncTray()();

    // Has to exist before showCurrent(), because showPage() stops it unconditionally.
    _laterShow = new LaterPageShow(this, [this] {
        showPage();
        return visiblePage();
    });

    // Decided before buildFrame(), which picks the frame from it; afterwards resizeEvent() acts
    // only on a change.
    _wide = width() >= kWideFrom;
    // The last app is reopened only after a lapsed sign-in to the same server by the same user. In
    // every other case _current stays "home", so another user does not land on the former one's
    // page.
    const ShellPlace& place = lastPlace();
    if (_session.signInLapsed() && place.server == _session.baseUrl() && place.user == _session.userName().value_or(QString()))
        _current = place.appId;
    // The frame comes first: showing a page refreshes the chrome, which needs the page area and
    // the navigation host.
    buildFrame();
    showCurrent();
    // The back button depends on the page's own back steps, so the top bar is redrawn when those
    // change without a switch of app.
    connect(&ShellBack::revision(), &ShellBackRevision::changed, this, [this] { refreshTopBar(); });
    // The navigation and the top bar show the app names in the new language at once.
    ui::onLanguageChange(this, [this] {
        // A new frame starts without navigation and top bar; refreshChrome() fills them in.
        buildFrame();
        refreshChrome();
    });
}

AppShell::~AppShell() {
    // The apps' pages go after this shell's own parts: a back step of theirs that leaves must not redraw a top bar
    // that is half gone.
    disconnect(&ShellBack::revision(), nullptr, this, nullptr);
    if (liveShell() == this) liveShell() = nullptr;
    goHomeAction() = {};
}

void AppShell::openApp(const QString& appId) {
    if (AppShell* shell = liveShell()) shell->open(appId);
}

const std::function<void()>& AppShell::goHome() { return goHomeAction(); }

// "home" is at index 0 and the apps follow in registry order; navGroups() skips that first entry
// with mid(1).
QStringList AppShell::shellIds() {
    QStringList ids{AppPageTable::kHome};
    for (const AppDescriptor& d : AppRegistry::all()) {
        if (d.visible && AppPageTable::hasPage(d.id) && appVisibleOnThisClient(d)) ids << d.id;
    }
    return ids;
}

QString AppShell::appLabel(const QString& appId) {
    if (appId == AppPageTable::kHome) return nas::tr("nav.home");
    const AppDescriptor* d = AppRegistry::byId(appId);
    return d ? nas::tr(d->nameKey) : appId;
}

std::vector<ui::NasNavGroup> AppShell::navGroups() {
    // Home stands alone in a first group without a title.
    std::vector<ui::NasNavGroup> groups{{QString(), {{AppPageTable::kHome, nas::tr("nav.home"), AppVisuals::kDashboard}}}};
    const QStringList ids = shellIds().mid(1);
    // This list fixes the order of the groups on screen; a group in which no app is offered is
    // left out below.
    for (AppGroup group : {AppGroup::media, AppGroup::data, AppGroup::service, AppGroup::system}) {
        ui::NasNavGroup navGroup{nas::tr(appGroupI18nKey(group)), {}};
        for (const QString& id : ids) {
            const AppDescriptor* d = AppRegistry::byId(id);
            if ((d ? d->group : AppGroup::system) != group) continue;
            navGroup.entries.push_back({id, nas::tr(d->nameKey), AppVisuals::iconOrNull(d->icon).value_or(AppVisuals::kAppsGrid)});
        }
        if (!navGroup.entries.empty()) groups.push_back(std::move(navGroup));
    }
    return groups;
}

QString AppShell::effectiveAppId() const {
    // _current keeps the id that was asked for even when it has no page, so currentAppId() may
    // differ from what is on screen.
    return shellIds().contains(_current) ? _current : AppPageTable::kHome;
}

QWidget* AppShell::pageFor(const QString& appId) const {
    const int index = shellIds().indexOf(appId);
    // Before the first opening the slot holds only a placeholder, so null is returned instead of
    // that.
    return index >= 0 && _opened.contains(appId) ? _stack->widget(index) : nullptr;
}

QWidget* AppShell::visiblePage() const { return _stack->currentWidget(); }

AppPageContext AppShell::pageContext() {
    // The context refers to the session and the settings, so both must outlive the pages built
    // with it.
    return AppPageContext{_session, _settings, [opener = _opener](const QString& id) { (*opener)(id); }};
}

// Opening the app already shown is not filtered out: the page is shown again and currentChanged is
// emitted once more.
void AppShell::open(const QString& appId) {
    _current = appId;
    showCurrent();
}

void AppShell::showCurrent() {
    const QString id = effectiveAppId();
    // Stores the id really shown, so an id without a page is remembered as "home".
    lastPlace() = {_session.baseUrl(), _session.userName().value_or(QString()), id};
    if (_opened.contains(id)) return showPage();
    // Marked before the factory runs, so a nested open() of the same id does not build a second
    // page.
    _opened.insert(id);
    const int index = shellIds().indexOf(id);
    QWidget* page = AppPageTable::build(id, pageContext());
    // A page that set no name of its own gets one from its id, for example "page:home".
    page->setObjectName(page->objectName().isEmpty() ? "page:" + id : page->objectName());
    _stack->replacePage(index, page)->deleteLater();
    // A new page on screen is built in this turn and shown on later ones (see LaterPageShow), so that no single turn
    // of the event loop builds, lays out and paints it; the page before stays on screen until then.
    QWidget* shown = _stack->currentWidget();
    // The switch is immediate when no visible page could bridge the wait: the shell is not on
    // screen yet, as in the constructor, or the current page is missing, hidden or the new one
    // itself.
    if (!isVisible() || !shown || shown == page || !shown->isVisible()) return showPage();
    _laterShow->start();
}

void AppShell::showPage() {
    // Cancels a pending later show, so a direct switch is not followed by a second one. The id is
    // worked out here and not when the wait began, so the app opened last wins.
    _laterShow->stop();
    const QString id = effectiveAppId();
    _stack->setCurrentIndex(shellIds().indexOf(id));
    refreshChrome();
    emit currentChanged(id);
}

// Swaps the whole frame for the current width. Callers must run refreshChrome() afterwards,
// directly or through showPage().
void AppShell::buildFrame() {
    _stack->setParent(this);  // keeps the pages alive while the frame is replaced
    // Forgetting the old parts keeps refreshChrome() from reusing a navigation that belongs to the
    // outgoing frame. The host stays null in the narrow layout, which is how refreshTopBar() knows
    // there is no bar.
    _sideNav = nullptr;
    _topBar = nullptr;
    _topBarHost = nullptr;
    QWidget* next = _wide ? buildWideFrame() : buildNarrowFrame();
    ui::replaceChild(this, _frame, next);
    // Changing the parent of a widget hides it, so the stack has to be shown again explicitly.
    _stack->show();
}

// Takes the stack into a new column where it gets all spare height. `gap` is the space between it
// and a notice that refreshChrome() may insert above it.
QWidget* AppShell::buildPageArea(int gap) {
    auto* area = new QWidget;
    area->setObjectName("shellPageArea");
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addWidget(_stack, 1);
    _pageArea = area;
    return area;
}

// Navigation on the left; top bar, page area and mini player stacked on the right. The navigation
// and top bar hosts start empty and are filled by refreshChrome().
QWidget* AppShell::buildWideFrame() {
    const bool tv = ui::TvScope::of(this);
    const int s = tv ? 24 : 16;
    auto* frame = new QWidget;
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(s, s, s, s);
    row->setSpacing(s);
    auto* navHost = new QWidget;
    // refreshChrome() finds the host by this name, so the two must match.
    navHost->setObjectName("shellNavHost");
    auto* navLayout = new QVBoxLayout(navHost);
    navLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(navHost);
    auto* column = new QVBoxLayout;
    column->setSpacing(s);
    _topBarHost = new QWidget;
    auto* topLayout = new QVBoxLayout(_topBarHost);
    topLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_topBarHost);
    column->addWidget(buildPageArea(s), 1);
    _miniPlayer = AppPageTable::buildMiniPlayer(pageContext());
    if (_miniPlayer) column->addWidget(_miniPlayer);
    row->addLayout(column, 1);
    return frame;
}

// Has no hosts for navigation or top bar; moving around relies on the dashboard and
// handleSystemBack().
QWidget* AppShell::buildNarrowFrame() {
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildPageArea(8), 1);
    _miniPlayer = AppPageTable::buildMiniPlayer(pageContext());
    if (_miniPlayer) column->addWidget(_miniPlayer);
    return frame;
}

// Brings everything around the page in line with the effective id: first the notice, in both
// layouts, then navigation and top bar in the wide one.
void AppShell::refreshChrome() {
    const QString id = effectiveAppId();
    // Capability notice above the page (never on a desktop client, where every row is full).
    const CapabilityEntry* entry = nullptr;
    const auto level = noticeLevel(id, _settings.getBool("ui.capabilityNotice") == true, entry);
    // Only direct children are searched, so a notice that a page shows inside itself is left
    // alone.
    if (auto* old = _pageArea->findChild<ui::NasCapabilityNotice*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->deleteLater();
    }
    if (level) {
        const std::optional<QString> hint = EndpointHost::endpoint == CapabilityEndpoint::web
                                                 ? std::optional<QString>(nas::tr("capability.webHint"))
                                                 : std::nullopt;
        auto* notice = new ui::NasCapabilityNotice(nas::tr(entry->nameKey), *level, hint, _pageArea);
        // Index 0 puts the notice above the stack. The cast holds because buildPageArea() always
        // gives the area a QVBoxLayout.
        static_cast<QVBoxLayout*>(_pageArea->layout())->insertWidget(0, notice);
    }
    if (!_wide) return;
    std::vector<ui::NasNavGroup> groups = navGroups();
    // Another page in the same column: only the highlight moves, and only the two rows it moves between repaint.
    if (_sideNav && _sideNav->shows(groups)) {
        _sideNav->select(id);
        return refreshTopBar();
    }
    auto* navHost = _frame->findChild<QWidget*>("shellNavHost");
    const bool tv = ui::TvScope::of(this);
    ui::NasSideNav::Params params;
    params.groups = std::move(groups);
    params.selectedId = id;
    params.onSelect = [opener = _opener](const QString& next) { (*opener)(next); };
    params.width = tv ? 168 : 84;
    params.fitLabels = true;  // whole labels at desktop widths; narrow windows use the narrow layout
    params.collapsed = false;
    params.header = makeBrandView(_session, !tv);
    auto* card = new ShellAccountCard(_session, !tv, [self = QPointer<AppShell>(this)] {
        if (self) self->openAccountDialog();
    });
    _accountCard = card;
    params.footer = card;
    params.keyScope = "app";
    QWidget* oldNav = _sideNav;
    // Carries the scroll position over when the entries changed within the same frame; after a new
    // frame there is no old navigation and it starts at 0.
    const int scrolled = _sideNav ? _sideNav->verticalScrollBar()->value() : 0;
    _sideNav = new ui::NasSideNav(std::move(params));
    new ui::NavScrollKeeper(_sideNav, scrolled, id);
    ui::replaceChild(navHost, oldNav, _sideNav);
    refreshTopBar();
}

// Builds a new bar each time instead of editing the old one, since the title, the subtitle and the
// back button can all change with the app.
void AppShell::refreshTopBar() {
    if (!_wide || !_topBarHost) return;
    const QString id = effectiveAppId();
    std::vector<QWidget*> actions;
    _backAction = nullptr;
    // The back button exists only while the app has a handler to run.
    if (ShellBack::Handler handler = ShellBack::handlerFor(id)) {
        auto* back = new ui::NasIconAction(ui::NasIcon::arrowBack, handler, nas::tr("common.back"));
        back->setObjectName("shellBack");
        _backAction = back;
        actions.push_back(back);
    }
    const std::optional<QString> subtitle =
        id == AppPageTable::kHome ? std::nullopt : std::optional<QString>(nas::tr(appGroupI18nKey(AppVisuals::groupOf(id))));
    QWidget* old = _topBar;
    _topBar = new ui::NasTopBar(appLabel(id), subtitle, actions);
    ui::replaceChild(_topBarHost, old, _topBar);
}

// On the dashboard with no back steps it returns false. Otherwise a page's own handler goes first,
// and an app without one falls back to the dashboard. So from such an app the first back opens
// "home" and the second returns false.
bool AppShell::handleSystemBack() {
    const QString id = effectiveAppId();
    if (id == AppPageTable::kHome && ShellBack::depth(AppPageTable::kHome) == 0) return false;
    if (ShellBack::Handler handler = ShellBack::handlerFor(id)) {
        handler();
    } else if (id != AppPageTable::kHome) {
        open(AppPageTable::kHome);
    }
    return true;
}

void AppShell::openAccountDialog() {
    // The QPointer turns null once the closed dialog has been deleted, which WA_DeleteOnClose sees
    // to; until then a second request is ignored.
    if (_accountDialog) return;
    auto* dialog = new ui::NasDialogFrame(this, QString());
    dialog->setObjectName("accountDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString name = _session.userName().value_or(QString());
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(new ShellAvatar(avatarLetter(name), 64), 0, Qt::AlignHCenter);
    column->addWidget(ui::makeLabel(name.isEmpty() ? QStringLiteral("\u2014") : name, 16, QFont::Bold,
                                    ui::NasTextColor::onSurface()),
                      0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    // Created without text, which comes from the translated key. The raw `dialog` capture is fine
    // because the button is a child of the dialog.
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }),
                           ui::translated("common.close"));
    close->setObjectName("accountClose");
    auto* logout = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [dialog] { dialog->accept(); }),
                            ui::translated("nav.logout"));
    logout->setObjectName("accountLogout");
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(logout);
    column->addLayout(buttons);
    // Only the logout button accepts; any other way of closing rejects and does nothing.
    connect(dialog, &QDialog::accepted, this, [this] { runDetached(_session.logout()); });
    _accountDialog = dialog;
    // open() returns at once, so the outcome arrives through the accepted signal connected above.
    dialog->open();
}

void AppShell::showGuide() {
    if (_settings.getBool("guide.seen.v1") == true || _guideDialog) return;
    auto* dialog = new ui::NasTitledDialog(ui::translated("guide.title"), this);
    dialog->setObjectName("guideDialog");
    auto* body = ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::onSurface()), ui::translated("guide.body"));
    body->setWrapping(true);
    dialog->setBody(body);
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [dialog] { dialog->accept(); }),
                        ui::translated("guide.ok"));
    ok->setObjectName("guideOk");
    dialog->actions()->addWidget(ok);
    SettingsStore* settings = &_settings;
    // finished is emitted for accept and reject alike, so closing the guide in any way marks it as
    // seen.
    connect(dialog, &QDialog::finished, this, [settings] { runDetached(settings->setBool("guide.seen.v1", true)); });
    _guideDialog = dialog;
    dialog->open();
}

void AppShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = width() >= kWideFrom;
    // Only crossing the limit rebuilds: 599 to 600 does, 600 to 1200 does not.
    if (wide == _wide) return;
    _wide = wide;
    buildFrame();
    refreshChrome();
}

void AppShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window gets a show event each time it reappears, for instance after being hidden; the flag
    // limits the guide to one attempt per shell.
    if (_guideScheduled) return;
    _guideScheduled = true;
    // After the first frame has been drawn.
    QTimer::singleShot(0, this, [this] { showGuide(); });
}

void AppShell::keyPressEvent(QKeyEvent* event) {
    const bool back = event->key() == Qt::Key_Back ||
                      (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
    // In the wide layout, or when there is nothing to go back to, the key goes to the base class,
    // which leaves it unaccepted so that a parent may handle it.
    if (back && !_wide && handleSystemBack()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace nas

#include "moc_app_shell.cpp"

#include "shell/vidizov_app.h"

#include "core/api_session.h"
#include "core/appearance_settings.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/format/layout_mode.h"
#include "nas_ui/inputs/nas_dropdown_list.h"
#include "nas_ui/inputs/nas_wheel_guard.h"
#include "nas_ui/paint/after_first_paint.h"
#include "nas_ui/surfaces/nas_backdrop_view.h"
#include "nas_ui/theme/style_ids.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/later_page_show.h"

#include <QAbstractButton>
#include <QApplication>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace nas {

namespace {

QPointer<VidiZovApp> gRootView;

// The signed-in page is prepared this long after the spinner or the sign-in page is put in place: well after their
// first paint, well before anyone has typed a password.
constexpr std::chrono::milliseconds kPrepareSignedInAfter{200};

ui::NasBrightness brightnessOf(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light: return ui::NasBrightness::light;
    case ThemeMode::dark: return ui::NasBrightness::dark;
    case ThemeMode::system: break;
    }
    const bool darkPlatform = QApplication::palette().color(QPalette::Window).lightness() < 128;
    return darkPlatform ? ui::NasBrightness::dark : ui::NasBrightness::light;
}

QWidget* spinnerPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new ui::NasSpinner(36, 4), 0, Qt::AlignCenter);
    return page;
}

}  // namespace

VidiZovApp::VidiZovApp(AppLaunchMode mode, RootPages pages, ApiSession& session, AppSettings& settings, bool awaitingRestore,
                       QWidget* parent)
    : QWidget(parent), _mode(mode), _pages(std::move(pages)), _session(session), _settings(settings),
      _platformFont(QApplication::font()), _awaitingRestore(awaitingRestore) {
    gRootView = this;
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    _content = new QWidget(this);
    _contentLayout = new QVBoxLayout(_content);
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    _backdrop = new ui::NasBackdropView(this);
    stack->addWidget(_content);
    stack->addWidget(_backdrop);
    stack->setCurrentWidget(_content);
    _content->raise();
    ui::NasWheelGuard::install();
    ui::installDropdownListStyle();
    // Every page's outcomes show here, above the pages and the full-window routes laid over them.
    ui::NasSnackHost::install(this);

    // TV remotes: Select and keypad Enter press the focused control (repeats included).
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Select), QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this, this, &VidiZovApp::activateFocused);
        shortcut->setAutoRepeat(true);
        shortcut->setContext(Qt::WindowShortcut);
    }

    // The built page is shown on later turns (see LaterPageShow); meanwhile the window keeps showing the page before it.
    _laterShow = new LaterPageShow(_content, [this] {
        showBuiltPage();
        return _shownPage.data();
    });

    connect(&settings, &AppSettings::changed, this, &VidiZovApp::rebuildFrame);
    connect(&I18nRevision::instance(), &I18nRevision::changed, this, &VidiZovApp::rebuildFrame);
    connect(&session, &ApiSession::loggedInChanged, this, &VidiZovApp::rebuildHome);
    connect(&session, &ApiSession::restoringChanged, this, &VidiZovApp::rebuildHome);
    rebuildFrame();
    rebuildHome();
}

VidiZovApp::~VidiZovApp() = default;

void VidiZovApp::restoreSettled() {
    _awaitingRestore = false;
    rebuildHome();
}

double VidiZovApp::textScale() const { return _settings.tv() ? kTvTextScale : 1.0; }

void VidiZovApp::rebuildFrame() {
    setWindowTitle(launchModeTitle(_mode));
    const auto brightness = brightnessOf(_settings.themeMode());
    const auto theme = ui::NasTheme::styled(brightness, ui::nasFontFamily(_settings.font()), _settings.scheme(),
                                            _settings.skin(), _settings.style());
    ui::setNasAppTheme(theme);
    ui::NasStyleScope::install(this, theme, ui::nasStyleSpec(ui::nasUiStyleFromId(_settings.style()), brightness, theme.colors));
    ui::TvScope::install(this, _settings.tv());
    QFont font = _platformFont;
    if (const auto family = ui::nasFontFamily(_settings.font())) font.setFamily(*family);
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(_platformFont.pointSizeF() * textScale());
    } else {
        font.setPixelSize(qRound(_platformFont.pixelSize() * textScale()));
    }
    setFont(font);
    setPalette(theme.palette());
    update();
}

void VidiZovApp::rebuildHome() {
    // Before the restore has ended, a sign-in page would start signing in beside it.
    const Home next = _awaitingRestore || _session.restoring() ? Home::spinner
                      : !_session.loggedIn()                    ? Home::signIn
                                                                : Home::signedIn;
    if (_homeBuilt && next == _home) return;
    _home = next;
    _homeBuilt = true;
    // A page built but not yet shown is replaced before anyone saw it.
    if (_page && _page != _shownPage) _page->deleteLater();
    QWidget* page = nullptr;
    if (next == Home::spinner) page = spinnerPage();
    if (next == Home::signIn && _pages.signIn) page = _pages.signIn();
    if (next == Home::signedIn && _pages.signedIn) page = _pages.signedIn(_mode);
    if (!page) page = new QWidget;
    _page = page;
    if (next != Home::signedIn && !_signedInPrepared && _pages.prepareSignedIn) {
        // After the page that shows meanwhile has been painted: a slow start would otherwise run it before the
        // window's first paint.
        _signedInPrepared = true;
        ui::afterFirstPaint(this, [this] { QTimer::singleShot(kPrepareSignedInAfter, this, [this] { _pages.prepareSignedIn(this, _mode); }); });
    }
    if (next != Home::signedIn || !_shownPage) return showBuiltPage();
    // The signed-in page is large: it is built in this turn and shown on later ones (see LaterPageShow), so that no
    // single turn of the event loop builds, lays out and paints it. The page before stays on screen until then.
    page->setParent(_content);
    page->hide();
    _laterShow->start();
}

void VidiZovApp::showBuiltPage() {
    _laterShow->stop();
    if (!_page || _page == _shownPage) return;
    // The old page tree goes with all its state; a later sign-in builds a fresh one.
    if (_shownPage) {
        _contentLayout->removeWidget(_shownPage);
        _shownPage->hide();
        _shownPage->deleteLater();
    }
    _shownPage = _page;
    _contentLayout->addWidget(_page);
    _page->show();
}

void VidiZovApp::activateFocused() {
    if (!_settings.tv()) return;
    if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) button->click();
}

QWidget* appNavigatorContext() { return gRootView ? gRootView->window() : nullptr; }

}  // namespace nas

#include "moc_vidizov_app.cpp"

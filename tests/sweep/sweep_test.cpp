// Every page of every app in the real window, started the way `main` starts it against the stand-in with content,
// and every dialog its pages open, in both languages and four window sizes: nothing past the window, no text cut
// without an ellipsis, no texts or icons over each other, readable contrast on the grabbed pixels, no text left in
// the language before a switch (both ways), no button or field under 24 px; the light scheme again for contrast.
// A finding names the page, the size, the language, the scheme, the widget and the text; the faults still open are
// in known_open_faults.cpp.
#include "features/frame/startup_fixture.h"
#include "features/video/settings/video_app_settings_form.h"
#include "known_open_faults.h"
#include "nas_core/app_nav_spec.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/mobile/nas_bulk.h"
#include "nas_ui/mobile/nas_tab_bar.h"
#include "nas_ui/paint/paint_start.h"
#include "nas_ui/scope/kept_text.h"
#include "shell/app_dialog_table.h"
#include "shell/app_nav_shell.h"
#include "shell/shell_back.h"
#include "support/painted_text.h"
#include "long_names.h"
#include "dialog_openers.h"
#include "dialog_steps.h"
#include "paint_settled.h"
#include "pushed_views.h"
#include "scroll_places.h"
#include "sweep_pages.h"
#include "sweep_states.h"
#include "sweep_timing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

#include <optional>

namespace nas::sweep {
namespace {

using namespace std::chrono_literals;
using frame_test::runTask;

struct SweepCase {
    QString app;
    QSize size;
    QString scheme;
};

void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << c.app.toStdString() << ' ' << c.size.width() << 'x' << c.size.height() << ' ' << c.scheme.toStdString();
}

std::vector<SweepCase> sweepCases() {
    std::vector<SweepCase> cases;
    for (const QString& app : sweptApps())
        for (const QSize size : {QSize(420, 800), QSize(700, 800), QSize(1200, 800), QSize(1600, 1000)})
            for (const char* scheme : {"dark", "light"}) cases.push_back({app, size, QLatin1String(scheme)});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<SweepCase>& info) {
    return QStringLiteral("%1_%2x%3_%4").arg(info.param.app).arg(info.param.size.width()).arg(info.param.size.height()).arg(info.param.scheme).toStdString();
}

// Texts of one catalogue that the other does not use (what a page left in that language shows).
QSet<QString> onlyIn(const Messages& from, const Messages& other) {
    QSet<QString> otherTexts;
    for (const QString& text : other) otherTexts.insert(text.trimmed());
    QSet<QString> only;
    for (const QString& text : from) {
        const QString t = text.trimmed();
        // A text with parameters is never shown as written; a short one (a unit, a letter) reads the same anywhere.
        if (t.size() < 2 || t.contains(u'{') || otherTexts.contains(t)) continue;
        only.insert(t);
    }
    return only;
}

// Names, titles and lyrics the stand-in serves are shown as written, in whatever script.
const QString& serverCorpus() {
    static const QString corpus = [] {
        QString all;
        QDirIterator files(QStringLiteral(NAS_SOURCE_DIR "/tools/testserver"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths{QStringLiteral(NAS_SOURCE_DIR "/tests/sweep/long_names.cpp")};
        while (files.hasNext()) paths << files.next();
        for (const QString& path : paths) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
        }
        return all;
    }();
    return corpus;
}

// A word the stand-in builds around a number ("第" + n + "期" shows as "第45期"): each piece ends or begins one of
// its strings where the number goes.
bool numberedByServer(const QString& token) {
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QStringList pieces = token.split(digits);
    if (pieces.size() < 2) return false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].isEmpty()) continue;
        const QString around = (i > 0 ? QStringLiteral("\"") : QString()) + pieces[i] + (i + 1 < pieces.size() ? QStringLiteral("\"") : QString());
        if (!serverCorpus().contains(around)) return false;
    }
    return true;
}

// A word the stand-in joins from two of its strings ("欢迎收听" + a title "AI 早报" shows as "欢迎收听AI"): the first
// ends one of its strings and the rest begins another.
bool joinedByServer(const QString& token) {
    for (qsizetype k = 1; k < token.size(); ++k)
        if (serverCorpus().contains(token.left(k) + u'"') && serverCorpus().contains(u'"' + token.mid(k))) return true;
    return false;
}

bool fromServer(const QString& text) {
    // Chinese punctuation ends a word as a space does in English.
    static const QRegularExpression separators(QStringLiteral("[\\s·/|,:;()\\[\\]\"'“”—–，。！？、；：-]+"));
    for (QString token : text.split(separators, Qt::SkipEmptyParts)) {
        if (token.endsWith(QChar(0x2026))) token.chop(1);
        if (!test::holdsChinese(token)) continue;
        if (!serverCorpus().contains(token) && !numberedByServer(token) && !joinedByServer(token)) return false;
    }
    return true;
}

// A name the stand-in sends as a whole string of its data.
bool servedWhole(const QString& text) { return serverCorpus().contains(u'"' + text.trimmed() + u'"'); }

bool endonym(const QString& text) {
    for (const auto& [code, name] : supportedLocales())
        if (text.trimmed() == name) return true;
    for (const auto& [code, name] : videoLanguageChoices())
        if (text.trimmed() == name) return true;
    return false;
}

QString placeText(const SweepPlace& place) {
    const QString screen = place.screen > 0 ? QStringLiteral(" (screen %1 down)").arg(place.screen + 1) : QString();
    return QStringLiteral("%1%2 at %3x%4, %5, %6").arg(place.page, screen).arg(place.width).arg(place.height).arg(place.language, place.scheme);
}

class PageSweep : public frame_test::AppWindowFixture, public ::testing::WithParamInterface<SweepCase> {
protected:
    // A view under this height is a strip (a row of chips), not a screen of the page.
    static constexpr int kLeastScreen = 120;
    static constexpr size_t kMostScreens = 6;

    void SetUp() override {
        // What `main` prepares before the first window: the style that fields are measured with.
        ui::prepareForFirstPaint();
        AppWindowFixture::SetUp();
    }

    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        AppWindowFixture::TearDown();
        I18n::instance().reset();
        stepTimes().print(QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    AppShell* shell = nullptr;
    QWidget* window = nullptr;
    SweepPlace place;
    // How often each known open fault was met in this run.
    std::vector<int> met = std::vector<int>(knownOpenFaults().size(), 0);

    // How long a settled page is watched for a change before it is read: an answer the stand-in just sent is taken in,
    // a row laid out by it asks for its pictures.
    static constexpr auto kSteadyGap = 30ms;

    // The page's paint has settled (see paintSettled) and the stand-in answers no request.
    bool quiet(const QPointer<QWidget>& top) const { return (!top || paintSettled(top)) && server.requestsUnderWay() == 0; }

    // Waits until `top` is quiet, and for it to stay so over two looks a moment apart with no new request between:
    // an answer that came lays out rows that ask for their pictures in turn. A page that is quiet at once costs two
    // short looks.
    void settle(QWidget* shown) {
        StepTimer timer("settle");
        // A dialog may close itself meanwhile.
        const QPointer<QWidget> top(shown);
        for (int steadyChecks = 0; steadyChecks < 2;) {
            const auto quietNow = [&] {
                if (quiet(top)) return true;
                // What an animation ends in is what the page shows once at rest: it is taken there at once.
                if (top) finishAnimations(top);
                return false;
            };
            if (!idleUntil(quietNow, 20s)) {
                ADD_FAILURE() << placeText(place).toStdString() << ": the page's paint did not settle: " << (top ? unsettledWhy(top).toStdString() : std::string())
                              << (server.requestsUnderWay() > 0 ? " (the stand-in still answering)" : "");
                break;
            }
            const std::uint64_t asked = server.requestsReceived();
            idleFor(kSteadyGap);
            steadyChecks = quiet(top) && server.requestsReceived() == asked ? steadyChecks + 1 : 0;
        }
        // What the last step replaced is gone, as after a turn of the program's own loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void settle() { settle(window); }

    void report(const std::vector<Finding>& findings) {
        for (const Finding& f : findings) {
            bool known = false;
            for (size_t i = 0; i < knownOpenFaults().size(); ++i) {
                if (matches(knownOpenFaults()[i], place, f)) {
                    ++met[i];
                    known = true;
                }
            }
            // NAS_SWEEP_LIST=1 lists every finding on a line of its own, tab-separated, to update the table with (the
            // detail last).
            if (qEnvironmentVariableIsSet("NAS_SWEEP_LIST"))
                std::fprintf(stderr, "SWEEP\t%s\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", qPrintable(place.page), place.width, qPrintable(place.language),
                             qPrintable(place.scheme), qPrintable(f.check), qPrintable(f.widget), qPrintable(QString(f.text).replace(u'\n', u' ')),
                             known ? "known" : "new", qPrintable(QString(f.detail).replace(u'\n', u' ')));
            if (!known)
                ADD_FAILURE() << placeText(place).toStdString() << ": " << f.check.toStdString() << " in " << f.widget.toStdString() << " \""
                              << f.text.toStdString() << "\": " << f.detail.toStdString();
        }
    }

    // A snack stands over the page's content but never over the bars at the window's foot (tabs, selection).
    static bool navigation(const QWidget* widget) {
        for (const QWidget* w = widget; w; w = w->parentWidget())
            if (qobject_cast<const ui::NasBottomTabBar*>(w) || qobject_cast<const ui::NasBulkBar*>(w)) return true;
        return false;
    }

    // Only the colours differ between the schemes: the light one is read for what the scheme paints alone.
    bool contrastOnly = false;

    void report(std::vector<Finding> findings, bool filter) {
        if (filter && contrastOnly) std::erase_if(findings, [](const Finding& f) { return !check::followsScheme(f.check); });
        report(findings);
    }

    void audit(const LanguageLeftovers* leftovers) {
        StepTimer timer("audit");
        std::vector<Finding> findings = auditWindow(window, leftovers);
        if (contrastOnly) std::erase_if(findings, [](const Finding& f) { return !check::followsScheme(f.check); });
        // A snack (or the music area's toast, its own kind of snack) floats over the page's content by design: only
        // its place over the foot bars counts.
        std::erase_if(findings, [this](const Finding& f) {
            if (f.check != check::overlap) return false;
            const auto floats = [](const QString& path) { return path.contains(QLatin1String("NasSnackHost")) || path.contains(QLatin1String("#musicToast")); };
            const bool snack = floats(f.widget) || floats(f.detail);
            if (!snack) return false;
            for (QWidget* w : window->findChildren<QWidget*>())
                if (w->isVisible() && navigation(w) && (f.widget.endsWith(widgetPath(w)) || f.detail.contains(widgetPath(w) + " \""))) return false;
            return true;
        });
        report(findings);
    }

    // A snack as a page shows one after an action.
    void showProbeSnack(QWidget* page) {
        if (auto* host = ui::NasSnackHost::of(page)) {
            host->dismissCurrent();
            // It stands while the page is read, however long a busy machine takes for that.
            ui::NasSnack::showOn(host, ui::translated("common.ok"), {.duration = std::chrono::minutes(10)});
        }
    }

    void openDialogsOf(const QString& pageKey, QWidget* page, const LanguageLeftovers* leftovers) {
        std::vector<AppDialogOpener> openers = AppDialogTable::openersOf(pageKey);
        for (AppDialogOpener& opener : controlOpeners(pageKey, place.width)) openers.push_back(std::move(opener));
        for (const AppDialogOpener& opener : openers) {
            StepTimer timer("dialog");
            SCOPED_TRACE(opener.name.toStdString());
            QPointer<QWidget> dialog = opener.open(page);
            if (!dialog) {
                ADD_FAILURE() << placeText(place).toStdString() << ": the opener of " << opener.name.toStdString() << " opened nothing";
                continue;
            }
            idleUntil([&] { return dialog && dialog->isVisible(); }, 20s);
            if (dialog) settle(dialog);
            if (!dialog) continue;
            SweepPlace inDialog = place;
            place.page = pageKey + " [" + opener.name + "]";
            report(auditDialogPlace(dialog, window), true);
            // What the last of the steps brought in the dialog they changed (an error after a click on Next) is in view.
            if (const ShownWords* before = shownBeforeLastClick(dialog)) report(auditBroughtInView(dialog->isWindow() ? dialog.data() : window, *before), true);
            // A question the kit lays over the window is read on the window's pixels.
            if (dialog) report(dialog->isWindow() ? auditWindow(dialog, leftovers) : auditWindow(window, leftovers, dialog), true);
            if (dialog) report(auditFocusRing(dialog), true);
            place = inDialog;
            if (dialog) dialog->close();
            if (dialog) dialog->deleteLater();
            idleFor(kSteadyGap);
        }
    }

    // NAS_SWEEP_SHOTS=<folder> keeps a picture of every page as the sweep saw it, to look at what a finding names.
    void saveShot() const {
        const QString folder = qEnvironmentVariable("NAS_SWEEP_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        const QString name = QStringLiteral("%1_%2_%3_%4.png").arg(QString(place.page).replace(u'/', u'-')).arg(place.width).arg(place.language, place.scheme);
        window->grab().save(folder + u'/' + name);
    }

    AppNavShell* navOf(const QString& app) const {
        QWidget* page = shell->pageFor(app);
        return page ? page->findChild<AppNavShell*>() : nullptr;
    }

    // Checks the app's page as it shows now, and its dialogs.
    void visitShown(const QString& app, const LanguageLeftovers* leftovers) {
        StepTimer timer("visit");
        settle();
        QWidget* page = shell->pageFor(app);
        showProbeSnack(page);
        // A snack's text is faint while it fades in: it is read once it stands.
        settle();
        audit(leftovers);
        if (tabStopsOnce) {
            StepTimer stops("tabStops");
            report(auditTabStops(window, page), true);
        }
        saveShot();
        auditLaterScreens(leftovers);
        openDialogsOf(place.page, page, leftovers);
    }

    // The page's views that scroll down: shown, at least a few rows tall, with more than one screen of content.
    std::vector<QAbstractScrollArea*> scrolledViews() const {
        std::vector<QAbstractScrollArea*> views;
        for (auto* area : window->findChildren<QAbstractScrollArea*>()) {
            if (!area->isVisible() || area->window() != window || area->viewport()->height() < kLeastScreen || hiddenUnderCover(area, window)) continue;
            if (qobject_cast<QTextEdit*>(area) || qobject_cast<QPlainTextEdit*>(area)) continue;  // a text box's own lines
            if (area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum()) views.push_back(area);
        }
        return views;
    }

    // The kinds of widget a screen of `area` shows: their paths without the numbers that tell rows apart.
    static QSet<QString> kindsOnScreen(QAbstractScrollArea* area) {
        static const QRegularExpression number(QStringLiteral("\\d+"));
        QSet<QString> kinds;
        const QRect screen = area->viewport()->rect();
        for (QWidget* w : area->viewport()->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            if (at.intersects(screen)) kinds.insert(widgetPath(w).replace(number, QStringLiteral("#")));
        }
        return kinds;
    }

    // Each view that scrolls down, screen by screen to its end and back: what lies past the first screen is read as it
    // shows once scrolled to. The second screen is always read; after it, a screen that shows no kind of widget the
    // screens before showed ends the walk down (the rest repeat the same rows), and the last screen is read.
    void auditLaterScreens(const LanguageLeftovers* leftovers) {
        for (QPointer<QAbstractScrollArea> area : scrolledViews()) {
            QScrollBar* bar = area->verticalScrollBar();
            const int step = std::max(1, bar->pageStep());
            const int end = bar->maximum();
            QSet<QString> seen = kindsOnScreen(area);
            for (int at = bar->minimum() + step, read = 0; area && read < int(kMostScreens); at += step, ++read) {
                StepTimer timer("screen");
                const bool last = at >= end;
                area->verticalScrollBar()->setValue(std::min(at, end));
                settle();
                if (!area) break;
                ++place.screen;
                audit(leftovers);
                if (last) break;
                const QSet<QString> kinds = kindsOnScreen(area);
                if ((read > 0 && seen.contains(kinds)) || read + 2 >= int(kMostScreens)) at = std::max(at, end - step);
                seen.unite(kinds);
            }
            place.screen = 0;
            if (area) area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
        }
        settle();
    }

    // Shows every page of the app in turn, then the views no entry shows by itself, and checks each and its dialogs.
    void visitEvery(const QString& app, const LanguageLeftovers* leftovers) {
        for (const QString& entry : sweptEntries(app)) {
            place.page = entry.isEmpty() ? app : app + u'/' + entry;
            SCOPED_TRACE(placeText(place).toStdString());
            if (!entry.isEmpty()) {
                AppNavShell* nav = navOf(app);
                ASSERT_TRUE(nav) << "no navigation in " << app.toStdString();
                nav->select(entry);
            }
            visitShown(app, leftovers);
            if (narrowWhileHiddenOnce) narrowWhileHidden(app, leftovers);
        }
        std::vector<SweepView> views = viewsBeyondEntries(app, place.width);
        if (longNamesAt(place.width))
            for (SweepView& view : longNameViews(app)) views.push_back(std::move(view));
        for (const SweepView& view : views) {
            place.page = app + u'/' + view.name;
            SCOPED_TRACE(placeText(place).toStdString());
            const int depth = ShellBack::depth(app);
            ASSERT_TRUE(view.show(*shell)) << "the view " << place.page.toStdString() << " did not come";
            visitShown(app, leftovers);
            if (narrowWhileHiddenOnce) narrowWhileHidden(app, leftovers);
            // Left with its own back or close button where it has one, then with the back action for what stays.
            if (view.leave) view.leave(*shell);
            goBackTo(app, depth);
        }
    }

    // Another app than `app`, shown while `app`'s page is hidden.
    static QString elsewhere(const QString& app) { return sweptApps().value(app == sweptApps().value(0) ? 1 : 0); }

    // Each page and view the sweep shows at 1200 px is, once, left open while another app shows and the window
    // narrows to 420 px, and read again as it comes back: a page or a pushed view (a detail page, a player, a viewer)
    // that kept its old width runs past the window's edge (outside) or cuts its texts.
    bool narrowWhileHiddenOnce = false;
    // Each page's Tab stops are read once, at 1200 px in the dark scheme (the kit's rings are checked in every scheme
    // by its own tests).
    bool tabStopsOnce = false;
    static constexpr int kNarrowed = 420;

    void narrowWhileHidden(const QString& app, const LanguageLeftovers* leftovers) {
        StepTimer timer("hiddenNarrow");
        SCOPED_TRACE("narrowed while another app showed");
        // Hidden once at rest, as a user leaves a page: not with the last step's paint still due.
        settle();
        const SweepPlace at = place;
        const QSize wide = window->size();
        const QSize narrow(kNarrowed, wide.height());
        shell->open(elsewhere(app));
        window->resize(narrow);
        idleUntil([&] { return window->size() == narrow; }, 5s);
        shell->open(app);
        settle();
        place.width = narrow.width();
        audit(leftovers);
        saveShot();
        place = at;
        window->resize(wide);
        idleUntil([&] { return window->size() == wide; }, 5s);
        settle();
    }

    // The app's first page, scrolled part way down, is hidden behind another app while the language and the scheme
    // change and the window takes another width; shown again, it is read at the new width, in the new language and
    // scheme, with its views where they were scrolled to (the chosen entry of the navigation column in view).
    void switchWhileHidden(const QString& app, const LanguageLeftovers& leftovers) {
        StepTimer timer("hiddenSwitch");
        const QString entry = sweptEntries(app).value(0);
        place.page = entry.isEmpty() ? app : app + u'/' + entry;
        SCOPED_TRACE((placeText(place) + QStringLiteral(", switched while hidden")).toStdString());
        if (!entry.isEmpty()) navOf(app)->select(entry);
        settle();
        scrollPartway(window);
        // The navigation column as far down as its chosen entry stays in view: it brings that entry into view.
        if (AppNavShell* nav = entry.isEmpty() ? nullptr : navOf(app); nav && nav->sideNav() && nav->sideNav()->isVisible()) {
            QScrollBar* bar = nav->sideNav()->verticalScrollBar();
            QWidget* row = nav->sideNav()->rowFor(entry);
            const int rowTop = row ? row->mapTo(nav->sideNav()->widget(), QPoint(0, 0)).y() : 0;
            bar->setValue(std::clamp(rowTop - 8, bar->minimum(), bar->maximum() / 2));
        }
        settle();
        const std::vector<ScrollPlace> before = scrolledDown(window);
        shell->open(elsewhere(app));
        settle();
        runTask(setLocale("en-US", settings.store));
        runTask(appearance->setThemeMode(place.scheme == "light" ? ThemeMode::dark : ThemeMode::light));
        const QSize size(place.width == 1600 ? 1500 : place.width + 100, place.height);
        window->resize(size);
        idleUntil([&] { return window->size() == size; }, 5s);
        settle();
        shell->open(app);
        settle();
        place = {place.page, size.width(), size.height(), "en-US", place.scheme == "light" ? "dark" : "light"};
        audit(&leftovers);
        saveShot();
        report(lostPlaces(before, window));
    }

    static std::vector<Finding> languageFindings(QWidget* top, const LanguageLeftovers& leftovers) {
        std::vector<Finding> all = auditWindow(top, &leftovers);
        std::erase_if(all, [](const Finding& f) { return f.check != check::language; });
        return all;
    }
};

TEST_P(PageSweep, EveryPageAndDialogFitsReadsAndFollowsTheLanguage) {
    const SweepCase& c = GetParam();
    ASSERT_GE(QGuiApplication::primaryScreen()->availableGeometry().width(), 1600)
        << "the screen is too small for the sweep: run it through ctest, which gives it a 1920x1200 offscreen screen";
    runTask(appearance->setThemeMode(c.scheme == "light" ? ThemeMode::light : ThemeMode::dark));
    runTask(settings.store.setString("ui.locale", "zh-CN"));
    // Some areas talk through the process's own session, as in the program: signed in as the same user.
    ApiSession::instance().configure(server.baseUrl());
    // NAS_SWEEP_TIMES=1 tells where the time goes: the start (to the first page read), each pass, each step.
    std::optional<StepTimer> step(std::in_place, "start");
    seedContent(server, settings.store, c.app);
    if (longNamesAt(c.size.width())) seedLongNames(server, c.app);
    runTask(ApiSession::instance().login(QStringLiteral("ann"), QStringLiteral("pw-ann-123")));
    shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    // The first start's guide dims the window while it is open: the pages are read as a user meets them, after it.
    if (QDialog* guide = shell->guideDialog()) guide->accept();
    window = root->window();
    window->resize(c.size);
    idleUntil([&] { return window->size() == c.size; }, 5s);
    ASSERT_EQ(window->size(), c.size) << "the window does not take the size";
    place = {c.app, c.size.width(), c.size.height(), "zh-CN", c.scheme};
    // The app's page is laid out at another width first, and the window takes its size while another app shows: the
    // page is read as it comes back (one that kept its old width runs past the window or leaves half of it empty).
    window->resize(c.size.width() == 420 ? QSize(1200, 800) : QSize(420, 800));
    shell->open(c.app);
    settle();
    shell->open(elsewhere(c.app));
    settle();
    window->resize(c.size);
    idleUntil([&] { return window->size() == c.size; }, 5s);
    ASSERT_EQ(window->size(), c.size) << "the window does not take the size";
    shell->open(c.app);
    settle();
    ASSERT_TRUE(bringContent(*shell, c.app)) << "the content the sweep shows " << c.app.toStdString() << " with did not come";

    const Messages zh = runTask(loadLocaleAsset("zh-CN"));
    const Messages en = runTask(loadLocaleAsset("en-US"));
    LanguageLeftovers chineseLeft{onlyIn(zh, en), true, [](const QString& t) { return fromServer(t) || endonym(t); }, servedWhole};
    LanguageLeftovers englishLeft{onlyIn(en, zh), false, nullptr, servedWhole};

    // The light scheme is read for its colours alone, in both languages as the dark one.
    contrastOnly = c.scheme == "light";
    // No text of the English catalogue in the Chinese interface, on any page.
    step.emplace("zhPass");
    narrowWhileHiddenOnce = tabStopsOnce = c.size.width() == 1200 && !contrastOnly;
    visitEvery(c.app, &englishLeft);
    narrowWhileHiddenOnce = tabStopsOnce = false;
    // The page on show when the language changes re-reads its texts; the pages opened after it are made new.
    step.emplace("enPass");
    runTask(setLocale("en-US", settings.store));
    place.language = "en-US";
    settle();
    report(languageFindings(window, chineseLeft), true);
    visitEvery(c.app, &chineseLeft);
    step.reset();
    if (!contrastOnly) {
        // And back: no English left in the Chinese interface on the page on show.
        runTask(setLocale("zh-CN", settings.store));
        place.language = "zh-CN";
        settle();
        report(languageFindings(window, englishLeft));
        switchWhileHidden(c.app, chineseLeft);
    }

    // Told, not failed: a fault that shows only once a picture or an answer has come (text over a cover, a count
    // that grows) may be missed by one run, and the run must not fail for that.
    for (size_t i = 0; i < knownOpenFaults().size(); ++i) {
        const KnownOpenFault& fault = knownOpenFaults()[i];
        if (contrastOnly && !check::followsScheme(fault.check)) continue;
        if (expectedIn(fault, c.app, c.size.width(), c.scheme) && met[i] == 0)
            std::fprintf(stderr, "known open fault no longer found at %dx%d %s, remove it from known_open_faults.cpp once fixed: %s %s %s\n",
                         c.size.width(), c.size.height(), qPrintable(c.scheme), qPrintable(fault.page), qPrintable(fault.check),
                         qPrintable(fault.widget));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageSweep, ::testing::ValuesIn(sweepCases()), caseName);

}  // namespace
}  // namespace nas::sweep

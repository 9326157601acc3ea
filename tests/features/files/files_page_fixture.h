#pragma once

#include "core/file_shortcuts.h"
#include "features/files/files_dialogs.h"
#include "features/files/files_page.h"
#include "nas_core/api/models/files.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/files/nas_file_tile.h"
#include "support/page_fixture.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

namespace nas::test {
inline namespace files_page_fixture {

using namespace std::chrono_literals;

// The file browser in a styled window against the stand-in server, with its own shortcut lists and a snack host.
class FilesPageTest : public SignedInPageTest {
protected:
    std::unique_ptr<FileShortcuts> shortcuts;
    std::unique_ptr<QWidget> window;
    FilesPage* page = nullptr;
    ui::NasSnackHost* snacks = nullptr;

    void SetUp() override {
        SignedInPageTest::SetUp();
        shortcuts = std::make_unique<FileShortcuts>(settings.store);
    }

    void TearDown() override {
        window.reset();
        spinFor(20ms);
        shortcuts.reset();
        SignedInPageTest::TearDown();
    }

    FilesPage& openPage(QSize size = QSize(1100, 760), ui::NasBrightness brightness = ui::NasBrightness::light) {
        page = new FilesPage(*session, *shortcuts);
        window = hostPage(page, brightness, size);
        snacks = ui::NasSnackHost::install(window.get());
        settle();
        return *page;
    }

    // Waits for the listing under way and for the page to show its result.
    void settle() {
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        spinFor(10ms);
    }

    template <class W = QWidget>
    W* find(const QString& name) const {
        return window->findChild<W*>(name);
    }

    void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, button, {}, widget->rect().center());
    }

    // The tile of an entry as shown (grid cell or list row).
    ui::NasFileTile* tileOf(const QString& name) const {
        QWidget* region = find(QStringLiteral("filesEntry:") + name);
        return region ? region->findChild<ui::NasFileTile*>() : nullptr;
    }

    QStringList shownNames() const {
        QStringList names;
        for (const FilesListItem& e : page->entries()) names << e.name;
        return names;
    }

    FilesListItem entry(const QString& name) const {
        for (const FilesListItem& e : page->entries())
            if (e.name == name) return e;
        ADD_FAILURE() << "no entry " << name.toStdString();
        return {};
    }

    template <class D>
    D* waitDialog() {
        // Closed dialogs linger until their deferred deletion: only a shown one counts.
        D* dialog = nullptr;
        spinUntil([&] {
            for (D* d : window->findChildren<D*>())
                if (d->isVisible()) dialog = d;
            return dialog != nullptr;
        }, 3s);
        return dialog;
    }

    // Types `text` into the open name or search prompt and confirms it.
    void answerPrompt(const QString& text) {
        auto* prompt = waitDialog<FilesTextPrompt>();
        ASSERT_TRUE(prompt);
        prompt->field()->setText(text);
        closeWith(prompt, prompt->findChild<QWidget*>("filesPromptConfirm"));
    }

    // Clicks a dialog's button and waits until the dialog is gone, so that the next one is not mistaken for it.
    void closeWith(QWidget* dialog, QWidget* button) {
        QPointer<QWidget> guard(dialog);
        click(button);
        EXPECT_TRUE(spinUntil([&] { return !guard || !guard->isVisible(); }, 3s));
    }

    void answerConfirm(bool yes) {
        auto* dialog = waitDialog<ui::NasConfirmDialog>();
        ASSERT_TRUE(dialog);
        closeWith(dialog, yes ? static_cast<QWidget*>(dialog->confirmButton()) : static_cast<QWidget*>(dialog->cancelButton()));
    }

    QString nextSnack() {
        spinUntil([&] { return snacks->isShowing(); }, 5s);
        return snacks->currentText();
    }

    int requestsTo(const std::string& target) const {
        int n = 0;
        for (const auto& r : server.requests()) n += r.target.rfind(target, 0) == 0;
        return n;
    }

    std::vector<testserver::RecordedRequest> requestsOf(const std::string& target) const {
        std::vector<testserver::RecordedRequest> found;
        for (const auto& r : server.requests())
            if (r.target.rfind(target, 0) == 0) found.push_back(r);
        return found;
    }

    // Opens folder `path` by jumping there and waits for the listing.
    void browseTo(const QString& path) {
        page->_jumpTo(path);
        settle();
    }
};

}  // namespace files_page_fixture
}  // namespace nas::test

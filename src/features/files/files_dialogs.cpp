/*
 * Asks a file browser's short questions and shows its search hits, both in dialogs. Each helper
 * coroutine creates its dialog on the heap, waits for it to close without blocking the event loop,
 * and then schedules its deletion. The wait also tells whether the dialog still exists, and the
 * dialog may be touched afterwards only if it does. A prompt's answer goes from the field through
 * submit() into the dialog and is copied out before the dialog is deleted.
 */
#include "features/files/files_dialogs.h"

#include "features/files/files_divider.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

namespace {

// The leading stretch takes the spare width, so buttons added later sit at the right edge.
QHBoxLayout* buttonRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    return row;
}

// The texts are taken by value because the coroutine goes on running after its caller's
// temporaries are gone. Cancelling leaves the answer unset, so the caller gets none, just as when
// the dialog was destroyed.
QCoro::Task<std::optional<QString>> prompt(QWidget* parent, FilesTextPrompt::Texts texts) {
    auto* dialog = new FilesTextPrompt(texts, parent);
    // None when the window went away with the dialog.
    if (!co_await ui::awaitNasDialog(dialog)) co_return std::nullopt;
    // answer() returns a reference into the dialog, so a copy is taken that can outlive it.
    const std::optional<QString> answer = dialog->answer();
    dialog->deleteLater();
    co_return answer;
}

}  // namespace

FilesTextPrompt::FilesTextPrompt(const Texts& texts, QWidget* parent)
    : ui::NasDialogFrame(parent, QString()), _submitOnEnter(texts.submitOnEnter) {
    setObjectName("filesPrompt");
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    ui::NasElidedLabel* heading = ui::makeLabel(QString(), 18, QFont::DemiBold, ui::NasTextColor::onSurface());
    // Window title and heading show the same text, so one callback sets both and they cannot drift
    // apart.
    ui::showTranslated(heading, texts.title, [this, heading](const QString& title) {
        setWindowTitle(title);
        heading->setText(title);
    });
    column->addWidget(heading);
    _field = new QLineEdit(texts.initial, this);
    _field->setObjectName("filesPromptField");
    ui::keepPlaceholder(_field, texts.hint);
    column->addWidget(_field);
    QHBoxLayout* buttons = buttonRow();
    auto* cancel = new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); });
    ui::keepText(cancel, ui::translated("common.cancel"));
    cancel->setObjectName("filesPromptCancel");
    auto* confirm = new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { submit(); });
    ui::keepText(confirm, texts.confirm);
    confirm->setObjectName("filesPromptConfirm");
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    _field->setFocus();
}

// The answer is stored before accept(), which ends the wait in prompt(). A field of blanks gives
// an empty string, not none, so callers have to test for both.
void FilesTextPrompt::submit() {
    _answer = _field->text().trimmed();
    accept();
}

void FilesTextPrompt::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog would press its default button; here Enter either answers or does nothing.
        if (_submitOnEnter) submit();
        event->accept();
        return;
    }
    // Other keys, such as Escape, keep the frame's own handling.
    ui::NasDialogFrame::keyPressEvent(event);
}

// This is an ordinary function that hands back the task of prompt(), so the key is turned into a
// text source before it returns. The name may come back empty or the same as the initial one;
// callers check that.
QCoro::Task<std::optional<QString>> promptFileName(QWidget* parent, QString initial, const char* titleKey) {
    return prompt(parent, {ui::translated(titleKey), std::move(initial), ui::translated("files.nameHint"),
                           ui::translated("common.confirm"), true});
}

// With submitOnEnter false, Enter is swallowed and the search starts from the confirm button.
QCoro::Task<std::optional<QString>> promptSearchTerm(QWidget* parent) {
    return prompt(parent, {ui::translated("common.search"), QString(), ui::translated("files.path"),
                           ui::translated("common.search"), false});
}

FilesSearchResultsDialog::FilesSearchResultsDialog(const QString& term, const std::vector<FilesSearchHit>& hits,
                                                   QWidget* parent)
    : ui::NasDialogFrame(parent, term) {
    setObjectName("filesSearchResults");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(ui::makeLabel(term, 18, QFont::DemiBold, ui::NasTextColor::onSurface()));
    QWidget* content = nullptr;
    if (hits.empty()) {
        content = ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("common.empty"));
        // The cast is valid because this branch made the content with makeLabel, whose result is a
        // QLabel.
        static_cast<QLabel*>(content)->setAlignment(Qt::AlignCenter);
    } else {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the list follow the viewport's width; otherwise it would stay at its own size hint.
        scroll->setWidgetResizable(true);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (size_t i = 0; i < hits.size(); ++i) {
            // Dividers stand only between rows: three hits get two.
            if (i > 0) rows->addWidget(filesDivider());
            auto* row = new QWidget;
            row->setObjectName("filesSearchHit");
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(4, 6, 4, 6);
            line->setSpacing(12);
            line->addWidget(new ui::NasIconView(ui::NasIcon::blankFile, 20));
            auto* text = new QVBoxLayout;
            text->setSpacing(2);
            text->addWidget(ui::makeLabel(hits[i].path, 14, QFont::Normal, ui::NasTextColor::onSurface()));
            text->addWidget(ui::makeLabel(ui::formatBytes(hits[i].size), 12, QFont::Normal, ui::NasTextColor::secondary()));
            line->addLayout(text, 1);
            rows->addWidget(row);
        }
        // Keeps a short list together at the top instead of spreading its rows over the height.
        rows->addStretch(1);
        scroll->setWidget(list);
        content = scroll;
    }
    content->setObjectName("filesSearchContent");
    // Both branches get the same name and fixed size, so the body is as large without hits as with
    // many.
    content->setFixedSize(bodySizeFor(parent, QSize(520, 360)));
    column->addWidget(content);
    QHBoxLayout* buttons = buttonRow();
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { accept(); }),
                           ui::translated("common.close"));
    close->setObjectName("filesSearchClose");
    buttons->addWidget(close);
    column->addLayout(buttons);
}

// Term and hits are held by value for as long as the coroutine waits. The dialog needs them only
// in its constructor, which puts what it shows into labels.
QCoro::Task<void> showSearchResults(QWidget* parent, QString term, std::vector<FilesSearchHit> hits) {
    auto* dialog = new FilesSearchResultsDialog(term, hits, parent);
    if (co_await ui::awaitNasDialog(dialog)) dialog->deleteLater();
}

}  // namespace nas

#include "moc_files_dialogs.cpp"

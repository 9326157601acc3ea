/*
 * Asks the user three questions, each as a coroutine that builds a titled dialog, waits for it to
 * close and turns the close code into a plain answer. Anything but Accepted, including no code at
 * all, counts as "no". Nothing is sent to the server here; the caller acts on the result. Widgets
 * may be gone once the wait ends, so answers are read through guarded pointers or from state held
 * outside the dialog.
 */
#include "features/video/collections/video_collection_dialogs.h"

#include "features/video/dialogs/video_dialog_actions.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace nas {
namespace {

using nas::t;

// A description box of one to three lines that grows with its text and takes at most the description limit.
class DescriptionEdit final : public QPlainTextEdit {
public:
    explicit DescriptionEdit(const QString& text) {
        // Set before the signal is connected, so the handler does not run for the first text; that
        // is why the constructor calls fitLines() itself at the end. A longer stored text is cut
        // here.
        setPlainText(text.left(kCollectionDescriptionLimit));
        // Tab moves on to the next control instead of putting a tab character into the
        // description.
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            const QString now = toPlainText();
            if (now.size() > kCollectionDescriptionLimit) {
                // Typing or pasting past the limit keeps its first part.
                QTextCursor cursor = textCursor();
                // Taken before setPlainText(), which sends the cursor back to the start. With 195
                // characters, pasting 10 at the end gives position 205, cut to 200; pasting them
                // at position 50 leaves the cursor at 60 and drops the last 5 characters of the
                // text.
                const int at = std::min(cursor.position(), kCollectionDescriptionLimit);
                // This emits textChanged again, but the nested call sees a text within the limit
                // and skips this branch, so it does not go round endlessly.
                setPlainText(now.left(kCollectionDescriptionLimit));
                cursor = textCursor();
                cursor.setPosition(at);
                setTextCursor(cursor);
            }
            fitLines();
        });
        fitLines();
    }

private:
    void fitLines() {
        // An empty text still gets one line, and from the fourth line on the box stops growing and
        // scrolls. With a line spacing of 16, a document margin of 4 and contents margins of 1
        // above and below, two lines give 32 + 8 + 2 + 2 = 44 pixels, and five lines count as
        // three: 60.
        const int lines = std::clamp(document()->lineCount(), 1, 3);
        const int lineHeight = fontMetrics().lineSpacing();
        const QMargins m = contentsMargins();
        setFixedHeight(lines * lineHeight + int(document()->documentMargin() * 2) + m.top() + m.bottom() + 2);
    }
};

QLabel* fieldLabel(const char* key) { return ui::makeLabel(t(key), 12, QFont::Normal, ui::NasTextColor::secondary()); }

}  // namespace

// `editing` is taken by value, so the coroutine owns its copy whatever the caller does with its
// own during the wait.
QCoro::Task<std::optional<VideoCollectionDraft>> askCollectionDraft(QWidget* context, std::optional<VideoCollection> editing) {
    auto* dialog = new ui::NasTitledDialog(t(editing ? "video.collection.edit" : "video.collection.new"), context);
    dialog->setObjectName(QStringLiteral("collectionEditDialog"));
    auto* body = new QWidget;
    body->setFixedWidth(ui::NasTitledDialog::bodyWidthFor(context, 420));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(fieldLabel("video.collection.name"));
    auto* name = new QLineEdit(editing ? editing->name : QString());
    name->setObjectName(QStringLiteral("collectionName"));
    name->setPlaceholderText(t("video.collection.nameHint"));
    column->addWidget(name);
    column->addSpacing(8);
    column->addWidget(fieldLabel("video.collection.description"));
    auto* description = new DescriptionEdit(editing ? editing->description.value_or(QString()) : QString());
    description->setObjectName(QStringLiteral("collectionDescription"));
    description->setPlaceholderText(t("video.collection.descriptionHint"));
    column->addWidget(description);
    dialog->setBody(body);
    addCancelAndConfirm(dialog, t("common.save"), QStringLiteral("collectionSave"));
    // Runs on the next turn of the event loop, once the dialog has had a chance to open. With
    // `name` as the context object, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, name, [name] { name->setFocus(); });
    QPointer<QLineEdit> nameField(name);
    QPointer<QPlainTextEdit> descriptionField(description);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // The fields belong to the dialog and may be deleted with it, so even an accepted dialog gives
    // a draft only while both still exist.
    if (!code || *code != QDialog::Accepted || !nameField || !descriptionField) co_return std::nullopt;
    VideoCollectionDraft draft{nameField->text().trimmed(), descriptionField->toPlainText().trimmed()};
    co_return draft;
}

QCoro::Task<bool> confirmCollectionDelete(QWidget* context) {
    auto* dialog = new ui::NasTitledDialog(t("video.collection.delete"), context);
    dialog->setObjectName(QStringLiteral("collectionDeleteDialog"));
    auto* text = ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::onSurface()), ui::translated("video.collection.deleteBody"));
    text->setWrapping(true);
    dialog->setBody(text);
    addCancelAndConfirm(dialog, t("common.delete"), QStringLiteral("collectionDelete"), ui::NasButton::Tone::destructive);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // Only an explicit Accepted deletes; a dialog that ended without a code counts as a refusal.
    const bool confirmed = code && *code == QDialog::Accepted;
    co_return confirmed;
}

QCoro::Task<std::optional<QString>> askMergeTarget(QWidget* context, VideoCollection source, std::vector<VideoCollection> candidates) {
    auto* dialog = new ui::NasTitledDialog(t("video.collection.mergeTitle"), context);
    dialog->setObjectName(QStringLiteral("collectionMergeDialog"));
    auto* body = new QWidget;
    body->setFixedWidth(ui::NasTitledDialog::bodyWidthFor(context, 420));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* text = ui::makeLabel(nas::tr(QStringLiteral("video.collection.mergeBody"), {{QStringLiteral("source"), source.name}}), 14,
                               QFont::Normal, ui::NasTextColor::onSurface());
    text->setWrapping(true);
    column->addWidget(text);
    // `candidates` must hold at least one collection, as front() has no meaning on an empty list.
    // The choice is shared between the dropdown's handler and this coroutine, so it can still be
    // read after the dialog and its widgets are gone.
    auto chosen = std::make_shared<QString>(candidates.front().id);
    std::vector<ui::NasDropdownItem> entries;
    // The id is the value and the name only what is shown, so two collections with the same name
    // stay distinct.
    for (const VideoCollection& candidate : candidates) entries.push_back({candidate.id, candidate.name});
    auto* target = new ui::NasDropdown({.initialValue = *chosen,
                                        .items = std::move(entries),
                                        .onChanged = [chosen](const QVariant& value) {
                                            // A null or empty value keeps the previous choice, so
                                            // an accepted dialog returns the id last picked, or
                                            // the first candidate's if none was.
                                            if (!value.isNull() && !value.toString().isEmpty()) *chosen = value.toString();
                                        },
                                        .decoration = ui::NasInputDecoration{t("video.collection.mergeTarget")},
                                        .expanded = true});
    target->setObjectName(QStringLiteral("mergeTarget"));
    column->addWidget(target);
    dialog->setBody(body);
    addCancelAndConfirm(dialog, t("video.collection.merge"), QStringLiteral("merge"));
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    const QString id = *chosen;
    co_return id;
}

}  // namespace nas

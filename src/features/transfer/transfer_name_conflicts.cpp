/*
 * Handles picked files whose names already exist in the target folder. One step reads the names in
 * the folder, one asks the user whether to skip, replace or keep both, and one works out numbered
 * names for keeping both. The last yields a map from local path to server name, holding only the
 * files that need a new name.
 */
#include "features/transfer/transfer_name_conflicts.h"

#include "nas_core/api/client.h"
#include "nas_core/api/models/files.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/paint/text_label.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>

namespace nas {

namespace {

constexpr qsizetype kNamedAtMost = 6;

// The names one per line; beyond the first few, how many more.
QString namesText(const QStringList& names) {
    // Eight names give six lines and then a line with the count 2.
    QStringList shown = names.mid(0, kNamedAtMost);
    if (names.size() > kNamedAtMost)
        shown << nas::tr(QStringLiteral("transfer.conflict.more"), {{QStringLiteral("count"), QString::number(names.size() - kNamedAtMost)}});
    return shown.join(u'\n');
}

ui::NasButton* choiceButton(ui::NasTitledDialog* dialog, const char* key, ui::NasButton::Variant variant, TransferConflictChoice choice,
                            const char* name) {
    // Codes start at 1, so that 0 can stand for a dialog closed without a choice.
    auto* button = new ui::NasButton(QString(), variant, [dialog, choice] { dialog->done(int(choice) + 1); });
    ui::keepText(button, ui::translated(QString::fromLatin1(key)));
    button->setObjectName(QString::fromLatin1(name));
    dialog->actions()->addWidget(button);
    return button;
}

}  // namespace

// The client is held by reference across the wait, so it must outlive this task.
QCoro::Task<QSet<QString>> takenNamesIn(const ApiClient& client, QString folder) {
    QSet<QString> taken;
    try {
        const FilesListResponse listing = co_await client.filesList(folder);
        for (const FilesListItem& item : listing.items) taken.insert(item.name);
    } catch (const ApiError& e) {
        // A folder that does not exist yet has no taken names; any other failure goes to the
        // caller.
        if (e.status() != 404) throw;
    }
    co_return taken;
}

QString keptBothName(const QString& name, const QSet<QString>& taken) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot starts no extension: ".profile" becomes ".profile (1)", while "a.tar.gz"
    // becomes "a.tar (1).gz".
    const bool hasExtension = dot > 0;
    const QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (!taken.contains(candidate)) return candidate;
    }
}

QHash<QString, QString> keptBothNames(const QStringList& files, QSet<QString> taken) {
    // The picked files that keep their own names hold them first: a numbered name must not be one of them.
    QSet<QString> unavailable = taken;
    // With "a.txt" taken and both "a.txt" and "a (1).txt" picked, the first becomes "a (2).txt".
    for (const QString& file : files) unavailable.insert(QFileInfo(file).fileName());
    QHash<QString, QString> names;
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        if (!taken.contains(name)) continue;
        names.insert(file, keptBothName(name, unavailable));
        // Reserving the new name keeps two files of the same name from different folders from
        // getting the same number.
        unavailable.insert(names.value(file));
    }
    return names;
}

QCoro::Task<TransferConflictChoice> askAboutTakenNames(QWidget* context, QStringList names, QString folder) {
    auto* dialog = new ui::NasTitledDialog(ui::translated(QStringLiteral("transfer.conflict.title")), context->window());
    dialog->setObjectName("transferConflictDialog");
    // The dialog deletes itself on closing, so nothing after the wait may touch it or its buttons.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ui::NasElidedLabel* body = ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::onSurface());
    body->setWrapping(true);
    body->setObjectName("transferConflictText");
    ui::keepText(body, [names, folder] {
        return nas::tr(QStringLiteral("transfer.conflict.body"), {{QStringLiteral("folder"), folder}}) + QStringLiteral("\n") + namesText(names);
    });
    body->setMinimumWidth(ui::NasTitledDialog::bodyWidthFor(context, 380));
    dialog->setBody(body);
    choiceButton(dialog, "transfer.conflict.skip", ui::NasButton::Variant::text, TransferConflictChoice::skip, "transferConflictSkip");
    choiceButton(dialog, "transfer.conflict.replace", ui::NasButton::Variant::outlined, TransferConflictChoice::replace,
                 "transferConflictReplace");
    ui::NasButton* keepBoth = choiceButton(dialog, "transfer.conflict.keepBoth", ui::NasButton::Variant::filled,
                                           TransferConflictChoice::keepBoth, "transferConflictKeepBoth");
    keepBoth->setFocus();
    const std::optional<int> answer = co_await ui::awaitNasDialog(dialog);
    // Closing the dialog without a choice counts as skip, so no file is replaced unasked;
    // otherwise the 1 added by the button is taken off again.
    if (!answer || *answer < 1) co_return TransferConflictChoice::skip;
    co_return TransferConflictChoice(*answer - 1);
}

}  // namespace nas

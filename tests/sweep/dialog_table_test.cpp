// Every dialog class of the program is opened by the sweep through the dialog table, or named as left out with
// the reason: a new dialog cannot be missed.
#include "dialog_openers.h"
#include "features/feature_pages.h"
#include "shell/app_dialog_table.h"
#include "shell/app_page_table.h"
#include "sweep_pages.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace nas::sweep {
namespace {

// The dialog classes the sources declare (the kit's two bases excepted), with the file of each.
QHash<QString, QString> dialogClasses() {
    static const QRegularExpression declared(
        QStringLiteral("class\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(?:ui::)?(?:QDialog|NasTitledDialog|NasDialogFrame|NasActionSheet|NasDateDialog)\\b"));
    QHash<QString, QString> found;
    QDirIterator files(QStringLiteral(NAS_SOURCE_DIR "/src"), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = declared.globalMatch(text); it.hasNext();) found.insert(it.next().captured(1), path);
    }
    found.remove(QStringLiteral("NasDialogFrame"));
    found.remove(QStringLiteral("NasTitledDialog"));
    return found;
}

TEST(SweepDialogTable, EveryDialogClassIsOpenedOrLeftOutWithAReason) {
    registerFeaturePages();
    QSet<QString> opened;
    for (const AppDialogOpener& opener : AppDialogTable::all()) {
        opened.insert(opener.name);
        EXPECT_TRUE(bool(opener.open)) << opener.name.toStdString();
        EXPECT_FALSE(opener.page.isEmpty()) << opener.name.toStdString();
    }
    // A control opener is named by the class of what it opens, then the control ("SyncCreateWizard syncCreate").
    for (const AppDialogOpener& opener : allControlOpeners()) opened.insert(opener.name.section(u' ', 0, 0));
    QSet<QString> leftOut;
    for (const LeftOut& left : dialogsLeftOut()) {
        leftOut.insert(left.name);
        EXPECT_FALSE(left.reason.isEmpty()) << left.name.toStdString();
        EXPECT_FALSE(opened.contains(left.name)) << left.name.toStdString() << " is opened by the sweep: drop it from the left-out list";
    }
    const QHash<QString, QString> classes = dialogClasses();
    ASSERT_GT(classes.size(), 20) << "the source scan found too few dialogs: is NAS_SOURCE_DIR right?";
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        EXPECT_TRUE(opened.contains(it.key()) || leftOut.contains(it.key()))
            << it.key().toStdString() << " (" << it.value().toStdString()
            << ") is neither opened through the dialog table (src/features/feature_dialogs.cpp) or a page's control "
               "(tests/sweep/dialog_openers_*.cpp) nor left out in tests/sweep/sweep_pages.cpp";
    for (const QString& name : leftOut)
        EXPECT_TRUE(classes.contains(name)) << name.toStdString() << " no longer exists: drop it from the left-out list";
    AppPageTable::clear();
}

// The places in the sources that build a dialog inline, as "file under src/ function" (the kit's own files aside).
QSet<QString> dialogSiteScan() {
    static const QRegularExpression built(QStringLiteral(
        "new\\s+(?:ui::)?NasTitledDialog\\b|NasConfirmDialog::(?:show|open)\\(|DialogUtil::createAlertDialog\\(|keepOwnPlacement\\(\\)"));
    static const QRegularExpression keyword(QStringLiteral("^(namespace|using|struct|class|template|return|static_assert)\\b"));
    const QString root = QStringLiteral(NAS_SOURCE_DIR "/src/");
    QSet<QString> sites;
    QDirIterator files(root, {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = path.mid(root.size());
        if (relative.startsWith(QLatin1String("nas_ui/"))) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!built.match(lines[i]).hasMatch()) continue;
            // The function around it: the nearest line before it that starts a definition at the margin.
            QString function = QStringLiteral("?");
            for (qsizetype j = i; j >= 0; --j) {
                const QString& line = lines[j];
                if (line.isEmpty() || !line[0].isLetter() || !line.contains(u'(') || keyword.match(line).hasMatch()) continue;
                const QStringList words = line.left(line.indexOf(u'(')).split(QRegularExpression(QStringLiteral("[\\s*&]+")), Qt::SkipEmptyParts);
                if (!words.isEmpty()) function = words.last();
                break;
            }
            sites.insert(relative + u' ' + function);
        }
    }
    return sites;
}

// Every place that builds a dialog inline is opened by the sweep with a page's control, or listed with why not.
TEST(SweepDialogTable, EveryInlineDialogSiteIsOpenedOrListedWithAReason) {
    QSet<QString> openers;
    for (const AppDialogOpener& opener : allControlOpeners()) openers.insert(opener.name);
    QSet<QString> listed;
    for (const DialogSite& site : dialogSites()) {
        EXPECT_FALSE(listed.contains(site.site)) << site.site.toStdString() << " is listed twice";
        listed.insert(site.site);
        EXPECT_NE(site.opener.isEmpty(), site.reason.isEmpty()) << site.site.toStdString() << ": an opener or a reason, one of them";
        if (!site.opener.isEmpty()) EXPECT_TRUE(openers.contains(site.opener)) << site.site.toStdString() << ": no control opener " << site.opener.toStdString();
    }
    const QSet<QString> scanned = dialogSiteScan();
    ASSERT_GT(scanned.size(), 30) << "the source scan found too few dialog sites: is NAS_SOURCE_DIR right?";
    for (const QString& site : scanned)
        EXPECT_TRUE(listed.contains(site)) << site.toStdString()
                                           << " builds a dialog that the sweep neither opens nor lists: add it to dialogSites() in tests/sweep/dialog_openers.cpp";
    for (const QString& site : listed) EXPECT_TRUE(scanned.contains(site)) << site.toStdString() << " builds no dialog any more: drop it from dialogSites()";
}

}  // namespace
}  // namespace nas::sweep

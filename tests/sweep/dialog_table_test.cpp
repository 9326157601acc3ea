// Every dialog class of the program is opened by the sweep through the dialog table, or named as left out with
// the reason: a new dialog cannot be missed.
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
            << ") is neither opened through the dialog table (src/features/feature_dialogs.cpp) nor left out in tests/sweep/sweep_pages.cpp";
    for (const QString& name : leftOut)
        EXPECT_TRUE(classes.contains(name)) << name.toStdString() << " no longer exists: drop it from the left-out list";
    AppPageTable::clear();
}

}  // namespace
}  // namespace nas::sweep

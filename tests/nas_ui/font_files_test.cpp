#include "nas_ui/paint/font_files.h"

#include <QApplication>
#include <QFileInfo>
#include <QRawFont>
#include <gtest/gtest.h>

using namespace nas::ui;

// The files cover both languages the program speaks: a Chinese text in the Latin interface font falls back to a
// font of the system's that has Chinese, and that font's file is among them.
TEST(FontFiles, CoverTheFamilyAndTheFallbackOfEachLanguage) {
    const QStringList files = fontFilesFor(QApplication::font().family(), {QStringLiteral("en"), QStringLiteral("zh-cn")});
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()).size(), files.size());
    bool latin = false, chinese = false;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(QFileInfo(file).isFile());
        const QRawFont font(file, 12);
        latin = latin || font.supportsCharacter(QChar(u'A'));
        chinese = chinese || font.supportsCharacter(QChar(u'中'));
    }
    EXPECT_TRUE(latin);
    EXPECT_TRUE(chinese);
}

#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/paint/font_preload.h"
#include "nas_ui/paint/text_label.h"

#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace nas::ui;

// A page loads fonts ahead for the texts its widgets show later: the fonts it names must be the ones those widgets
// show with once inside the page, also when the page's own font differs from the application's.
TEST(FontPreload, TheNamedFontsAreTheOnesLabelsAndDropDownsShowWith) {
    QWidget page;
    QFont pageFont = page.font();
    pageFont.setFamily(QStringLiteral("DejaVu Serif"));
    pageFont.setItalic(true);
    page.setFont(pageFont);
    auto* column = new QVBoxLayout(&page);
    NasElidedLabel* title = makeLabel(QStringLiteral("Harbour works · 早报"), 14, QFont::DemiBold, NasTextColor::onSurface());
    auto* voices = new NasDropdown({.items = {{QStringLiteral("a"), QStringLiteral("默认女声")}}, .onChanged = [](const QVariant&) {}});
    column->addWidget(title);
    column->addWidget(voices);

    EXPECT_EQ(title->font(), fontIn(&page, 14, QFont::DemiBold));
    EXPECT_EQ(voices->font(), NasDropdown::textFont(&page));
    EXPECT_TRUE(NasDropdown::textFont(&page).italic());

    // Loading ahead changes nothing a widget shows.
    preloadFont(fontIn(&page, 14, QFont::DemiBold), {title->text(), QString()});
    EXPECT_EQ(title->font(), fontIn(&page, 14, QFont::DemiBold));
}

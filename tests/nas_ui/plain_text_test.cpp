// Text from the server shows as it is written in every kit label and tooltip: no markup, links or images.
#include "ui_fixture.h"

#include "nas_core/capability.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/files/nas_file_tile.h"
#include "nas_ui/navigation/nas_capability_notice.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "nas_ui/navigation/nas_top_bar.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_section_header.h"

#include <QLabel>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>

using namespace nas::ui;
using namespace nas::ui::test;

namespace {

// Texts a server could send that Qt would otherwise take for rich text.
const QString kMarkups[] = {
    QStringLiteral("<b>bold</b> name"),
    QStringLiteral("<img src=\"file:///etc/hostname\">"),
    QStringLiteral("<a href=\"http://127.0.0.1:1/\">click</a>"),
    QStringLiteral("Tom &amp; &lt;Jerry&gt;"),
    QStringLiteral("<p style=\"color:red\">line one\nline two</p>"),
};

// What a tooltip shows: Qt renders it as rich text exactly when Qt::mightBeRichText says so.
QString shownToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Every label under `root` that holds `text` shows it literally; returns how many there were.
int expectLabelsShowLiterally(QWidget* root, const QString& text) {
    int seen = 0;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->text().contains(text, Qt::CaseInsensitive)) continue;  // group titles show in capitals
        ++seen;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->metaObject()->className() << ": " << text.toStdString();
    }
    if (auto* label = qobject_cast<QLabel*>(root); label && label->text().contains(text)) {
        ++seen;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << text.toStdString();
    }
    return seen;
}

TEST(PlainText, KitLabelsShowServerTextLiterally) {
    using Build = std::function<QWidget*(const QString&)>;
    const std::pair<const char*, Build> parts[] = {
        {"makeLabel", [](const QString& t) { return makeLabel(t, 13, QFont::Normal, NasTextColor::onSurface()); }},
        {"section header", [](const QString& t) { return new NasSectionHeader(t, t); }},
        {"empty state", [](const QString& t) { return new NasEmptyState(t, t, NasIcon::inbox); }},
        {"error state", [](const QString& t) { return new NasErrorState(t, {}, QStringLiteral("Retry")); }},
        {"loading", [](const QString& t) { return new NasLoading(t); }},
        {"file tile", [](const QString& t) { return new NasFileTile({.name = t, .subtitle = t}); }},
        {"grid file tile", [](const QString& t) { return new NasFileTile({.name = t, .subtitle = t, .grid = true}); }},
        {"top bar", [](const QString& t) { return new NasTopBar(t, t, {}); }},
        {"capability notice", [](const QString& t) { return new NasCapabilityNotice(t, nas::CapabilityLevel::none, t); }},
        {"side nav", [](const QString& t) {
             return new NasSideNav({.groups = {{t, {{"a", t, NasIcon::folder}}}}, .title = t, .onToggleCollapsed = [] {}});
         }},
    };
    for (const QString& markup : kMarkups) {
        for (const auto& [name, build] : parts) {
            StyledWindow w;
            QWidget* part = w.add(build(markup));
            w.show();
            const int labels = expectLabelsShowLiterally(part, markup);
            // The side nav paints its entries itself; every other part shows the text in at least one label.
            if (std::string_view(name) != "side nav") {
                EXPECT_GT(labels, 0) << name;
            }
        }
    }
}

TEST(PlainText, ConfirmDialogShowsItsTextsLiterally) {
    for (const QString& markup : kMarkups) {
        StyledWindow w;
        w.show();
        NasConfirmDialog* dialog = NasConfirmDialog::open(w.window.get(), {markup, markup, QStringLiteral("OK"), QStringLiteral("Cancel")});
        EXPECT_EQ(expectLabelsShowLiterally(dialog, markup), 2);
        dialog->cancelButton()->click();
    }
}

TEST(PlainText, KitToolTipsShowServerTextLiterally) {
    for (const QString& markup : kMarkups) {
        StyledWindow w;
        auto* button = w.add(new NasIconButton(NasIcon::folder, {}, markup, [] {}));
        auto* action = w.add(new NasIconAction(NasIcon::arrowBack, [] {}, markup));
        auto* rail = w.add(new NasSideNav({.groups = {{"", {{"a", markup, NasIcon::folder}}}}, .width = 56, .collapsed = true}));
        auto* plain = w.add(new QWidget);
        setPlainToolTip(plain, markup);
        w.show();
        for (QWidget* widget : {static_cast<QWidget*>(button), static_cast<QWidget*>(action), rail->rowFor("a"), plain}) {
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(shownToolTip(widget->toolTip()), markup) << widget->metaObject()->className();
        }
    }
    // Text that Qt would show as it is anyway keeps its exact form; "a < b and c > d" is not such a text (Qt
    // reads "< b and c >" as a bold tag), so it is escaped too.
    EXPECT_EQ(plainToolTip(QStringLiteral("x < y")), QStringLiteral("x < y"));
    EXPECT_EQ(shownToolTip(plainToolTip(QStringLiteral("a < b and c > d"))), QStringLiteral("a < b and c > d"));
    EXPECT_EQ(plainToolTip(QStringLiteral("/share/docs")), QStringLiteral("/share/docs"));
}

}  // namespace

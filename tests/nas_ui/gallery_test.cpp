// Renders every kit control in each style and brightness to PNG files under <build>/tests/gallery for review.
#include "ui_fixture.h"

#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/files/nas_file_tile.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/mobile/nas_app_scaffold.h"
#include "nas_ui/mobile/nas_bulk.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "nas_ui/mobile/nas_more_page.h"
#include "nas_ui/navigation/nas_capability_notice.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "nas_ui/navigation/nas_top_bar.h"
#include "nas_ui/surfaces/nas_backdrop_view.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/surfaces/nas_panel.h"
#include "nas_ui/surfaces/nas_section_header.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;

namespace {

// The folder lies beside the test program. mkpath() also succeeds when the folder exists, so each
// caller can ask for the path without checking first.
QString galleryDir() {
    const QString dir = QCoreApplication::applicationDirPath() + "/gallery";
    QDir().mkpath(dir);
    return dir;
}

// Lays the widgets out from left to right; the layout makes the new host their parent. The stretch
// at the end takes the spare width, so they stay together on the left. The host has no parent yet
// and the caller has to place it.
QWidget* row(std::initializer_list<QWidget*> widgets) {
    auto* host = new QWidget;
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* w : widgets) layout->addWidget(w);
    layout->addStretch(1);
    return host;
}

// The colour is looked up through scopeHost because the new label has no parent yet and so no way
// to reach a theme scope. It is fixed in the palette at this moment, so the scope must already be
// installed on the host, and a later change of theme would not recolour the label.
QLabel* text(QWidget* scopeHost, const QString& value) {
    auto* label = new QLabel(value);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, nasTheme(scopeHost).colors.onSurface);
    label->setPalette(p);
    return label;
}

// The desktop page: side navigation, top bar, and the content controls on the style's backdrop.
std::unique_ptr<QWidget> desktopPage(const QString& style, NasBrightness brightness, NasTextController* search,
                                     NasImageLoader* loader) {
    auto window = std::make_unique<NasBackdropView>();
    const NasTheme theme = NasTheme::styled(brightness, std::nullopt, "shadBlue", "windows11", style);
    // This has to come before the content is built: text() reads the theme through the window
    // while the page is being put together.
    NasStyleScope::install(window.get(), theme, nasStyleSpec(nasUiStyleFromId(style), brightness, theme.colors));
    window->resize(1180, 1000);
    QWidget* w = window.get();

    auto* frame = new QHBoxLayout(w);
    frame->setContentsMargins(12, 12, 12, 12);
    frame->setSpacing(16);
    auto* navPanel = new NasPanel(new NasSideNav({.groups = {{"Library", {{"photo", "Photos", NasIcon::image},
                                                                          {"music", "Music", NasIcon::musicNote},
                                                                          {"video", "Videos", NasIcon::movie}}},
                                                             {"", {{"files", "Files", NasIcon::folder},
                                                                   {"settings", "Settings", NasIcon::settings}}}},
                                                  .selectedId = QString("music"),
                                                  .width = 180,
                                                  .title = QString("VidiZovOs"),
                                                  .onToggleCollapsed = [] {},
                                                  .keyScope = "app"}));
    frame->addWidget(navPanel);

    auto* content = new QVBoxLayout;
    content->setSpacing(14);
    // The column joins the window's layout while still empty, so widgets added to it later become
    // children of the window at once. The stretch of 1 gives it the width that the navigation
    // panel leaves.
    frame->addLayout(content, 1);
    content->addWidget(new NasTopBar("Music", QString("2,314 songs · 186 albums"),
                                     {new NasIconAction(NasIcon::search, [] {}, "Search"),
                                      new NasIconAction(NasIcon::share, [] {}, "Share"),
                                      new NasRefreshButton([] {}, 18)},
                                     w));
    content->addWidget(new NasCapabilityNotice("Terminal", nas::CapabilityLevel::limited, QString("Some features need the desktop client"), w));

    auto* cards = new QGridLayout;
    cards->setSpacing(16);
    // Three cards for three looks. The one at index 1 is created with the last argument true and
    // captioned as selected. The one at index 0 looks hovered only once the test has moved the
    // pointer over it, and the one at index 2 stays at rest with an empty cover title.
    for (int i = 0; i < 3; ++i) {
        auto* body = new QWidget;
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        auto* cover = new NasCoverImage({.title = QString(i == 0 ? "Blue Train" : i == 1 ? "Kind of Blue" : ""),
                                         .icon = NasIcon::musicNote, .radius = 10}, loader);
        // A fixed height keeps the three covers level, whether or not they have a title.
        cover->setFixedHeight(110);
        col->addWidget(cover);
        col->addWidget(text(w, i == 0 ? "Hovered card" : i == 1 ? "Selected card" : "Resting card"));
        auto* card = new NasCard(body, [] {}, QMargins(12, 12, 12, 12), std::nullopt, i == 1);
        cards->addWidget(card, 0, i);
    }
    // The grid had no parent widget until now. Adding it makes the cards children of the window in
    // the order of their index, which lets the test find the "Hovered card" first.
    content->addLayout(cards);

    // The panel starts without a child and gets its content through setChild() once the column is
    // filled. The files panel below is built in the same way.
    auto* inputs = new NasPanel(nullptr, QMargins(16, 14, 16, 14));
    auto* inputsCol = new QVBoxLayout;
    auto* inputsHost = new QWidget;
    inputsHost->setLayout(inputsCol);
    inputsCol->addWidget(row({new NasSearchField(search, "Search songs"),
                              new NasDropdown({.initialValue = QVariant("rw"),
                                               .items = {{"ro", "Read only"}, {"rw", "Read / write"}},
                                               .onChanged = [](const QVariant&) {}}),
                              new NasDropdown({.items = {{"a", "Alpha"}}, .onChanged = [](const QVariant&) {},
                                               .decoration = NasInputDecoration{"Permission"}, .expanded = true})}));
    inputsCol->addWidget(row({new NasChip("Favourites", true, [](bool) {}), new NasChip("Recently added", false, [](bool) {}),
                              new NasChip("Lossless", false, [](bool) {})}));
    auto* segments = new NasFloatingChips({"Songs", "Albums", "Artists"}, 1, [](int) {}, false);
    segments->setFixedWidth(360);
    inputsCol->addWidget(segments);
    inputs->setChild(inputsHost);
    content->addWidget(inputs);

    auto* files = new NasPanel(nullptr, QMargins(8, 8, 8, 8));
    auto* filesHost = new QWidget;
    auto* filesRow = new QHBoxLayout(filesHost);
    auto* listCol = new QVBoxLayout;
    // The first element spells out the tuple type that the others follow. The flag marks a folder:
    // nasFileKindOf() gets it along with the name, since "Documents" has no ending to go by.
    for (auto [name, sub, dir] : {std::tuple{"Documents", "12 items", true}, {"holiday.jpg", "2.4 MB", false},
                                  {"concert.mkv", "1.2 GB", false}, {"backup.tar.gz", "88.0 MB", false}}) {
        listCol->addWidget(new NasFileTile({.name = name, .subtitle = sub, .kind = nasFileKindOf(name, dir),
                                            .onTap = [] {}, .trailing = {new NasRefreshButton([] {}, 16)}}, w));
    }
    // The list takes the width that the three grid tiles leave, as they are fixed at 110 pixels
    // each.
    filesRow->addLayout(listCol, 1);
    for (auto name : {"song.flac", "main.py", "notes.md"}) {
        auto* tile = new NasFileTile({.name = name, .subtitle = "14 KB", .kind = nasFileKindOf(name, false),
                                      .grid = true, .onTap = [] {}}, w);
        tile->setFixedWidth(110);
        // Top alignment lets a tile keep its own height; without it the row would offer it the
        // full height of the four list entries beside it.
        filesRow->addWidget(tile, 0, Qt::AlignTop);
    }
    files->setChild(filesHost);
    content->addWidget(files);

    auto* states = new QHBoxLayout;
    states->addWidget(new NasEmptyState("No songs yet", QString("Scan a folder to begin"), NasIcon::inbox));
    states->addWidget(new NasErrorState("Could not load the library", [] {}, "重试"));
    states->addWidget(new NasLoading(QString("Loading…")));
    content->addLayout(states);
    // The spare height of the window collects here at the bottom, so the blocks above are not
    // pulled apart.
    content->addStretch(1);
    return window;
}

// The compact frame: app bar, more page as body, bulk bar at the bottom, and a snack.
std::unique_ptr<QWidget> compactPage(const QString& style, NasBrightness brightness) {
    auto window = std::make_unique<QWidget>();
    const NasTheme theme = NasTheme::styled(brightness, std::nullopt, "shadBlue", "windows11", style);
    // Installed before the scaffold and its body are made, as both are handed this window when
    // they are constructed.
    NasStyleScope::install(window.get(), theme, nasStyleSpec(nasUiStyleFromId(style), brightness, theme.colors));
    window->resize(400, 720);
    auto* layout = new QHBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* more = new NasMorePage({{"Library", {{"history", "History", NasIcon::star}, {"lib:1", "Movies", NasIcon::movie}}},
                                  {"", {{"settings", "Settings", NasIcon::settings}}}},
                                 {}, window.get());
    // The current id "history" is an entry of the more page and not one of the three tabs, so the
    // frame is drawn for a page that has no tab of its own.
    auto* scaffold = new NasAppScaffold({.title = "Videos",
                                         .body = more,
                                         .tabs = {{"home", "Home", NasIcon::home}, {"albums", "Albums", NasIcon::image},
                                                  {"@more", "More", NasIcon::moreHoriz}},
                                         .currentId = "history",
                                         .onHome = [] {},
                                         .actions = {new NasMobileAction(NasIcon::search, "Search", [] {})}},
                                        window.get());
    layout->addWidget(scaffold);
    // The snack is put up before the window is shown. The test therefore shows the page and lets
    // it settle before taking the picture, or the snack could be missing or half faded in.
    NasSnack::showOn(NasSnackHost::install(window.get()), "Saved to favourites", {.error = false, .icon = true});
    return window;
}

// Collapsed rail, section header, bulk bar, an open context menu and the confirm dialog over the page.
std::unique_ptr<QWidget> overlaysPage(const QString& style, NasBrightness brightness, const QString& menuFile) {
    auto window = std::make_unique<NasBackdropView>();
    const NasTheme theme = NasTheme::styled(brightness, std::nullopt, "coral", "windows11", style);
    NasStyleScope::install(window.get(), theme, nasStyleSpec(nasUiStyleFromId(style), brightness, theme.colors));
    window->resize(720, 520);
    auto* frame = new QHBoxLayout(window.get());
    frame->addWidget(new NasPanel(new NasSideNav({.groups = {{"Apps", {{"photo", "Photos", NasIcon::image},
                                                                       {"files", "Files", NasIcon::folder}}}},
                                                  .selectedId = QString("files"),
                                                  .width = 56,
                                                  .collapsed = true,
                                                  .onToggleCollapsed = [] {},
                                                  .keyScope = "app"})));
    auto* column = new QVBoxLayout;
    frame->addLayout(column, 1);
    column->addWidget(new NasSectionHeader("Recently added", QString("Fixed-colour section header")));
    // The entries cover the forms a menu line can take here: plain, without an icon, a divider,
    // one with an empty action (Share) and one with the extra flag set (Delete).
    auto* region = new NasContextMenuRegion({{"Open", NasIcon::none, [] {}},
                                             {"Copy link", NasIcon::copy, [] {}},
                                             NasMenuEntry::divider(),
                                             {"Share", NasIcon::share, {}},
                                             {"Delete", NasIcon::deleteIcon, [] {}, true}},
                                            new NasFileTile({.name = "right-click.png", .subtitle = "menu below",
                                                             .kind = NasFileKind::image, .onTap = [] {}}));
    column->addWidget(region);
    column->addStretch(1);
    // Share is passed false where the other two actions are passed true, so the picture holds both
    // states side by side.
    column->addWidget(new NasBulkBar({"3 selected",
                                      {{NasIcon::download, "Download", [] {}, true},
                                       {NasIcon::share, "Share", [] {}, false},
                                       {NasIcon::deleteIcon, "Delete", [] {}, true}},
                                      [] {}},
                                     window.get()));
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    // The position is relative to the region and falls on the file tile inside it. The menu is
    // looked up right after the press, so it has to open during the press and not on a later turn
    // of the event loop.
    QTest::mousePress(region, Qt::RightButton, {}, QPoint(20, 10));
    if (NasMenuPopup* menu = region->openMenu()) {
        // The menu gets a picture of its own, and has to be grabbed before close(). Closing it
        // also clears the way for the dialog that opens next.
        menu->grab().toImage().save(menuFile);
        menu->close();
    }
    NasConfirmDialog::open(window.get(), {"Delete 3 files?", "They are moved to the recycle bin of the server.",
                                          "Delete", "Cancel"});
    return window;
}

}  // namespace

// Three styles in two brightnesses make six rounds. Each one writes a desktop, a compact, an
// overlays and a menu picture, named after the round: the dark card style gives card-dark.png,
// card-dark-compact.png, card-dark-overlays.png and card-dark-menu.png. The looks are for a person
// to judge; the checks cover saving three of the pictures and the size of the desktop one.
TEST(Gallery, RendersEveryControlInEachStyleAndBrightness) {
    // The loader and the search text are declared outside the loops because the desktop pages keep
    // working with plain pointers to them. Each page is destroyed at the end of its round, before
    // these two go.
    NasImageLoader loader([] { return NasImageLoader::Session{}; }, {});
    NasTextController search;
    search.setText("blue");
    for (const QString style : {"aurora", "card", "fluent"}) {
        for (NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
            const QString name = style + (brightness == NasBrightness::dark ? "-dark" : "-light");
            auto desktop = desktopPage(style, brightness, &search, &loader);
            desktop->show();
            (void)QTest::qWaitForWindowExposed(desktop.get());
            // Show the hover look on the first card.
            if (auto* card = desktop->findChild<NasCard*>()) hover(card);
            // The hover look needs a moment to reach its final state; a picture taken at once
            // could catch it halfway.
            settle();
            const QImage desktopShot = desktop->grab().toImage();
            // save() returns false when the file cannot be written, so a folder without write
            // access fails the test.
            EXPECT_TRUE(desktopShot.save(galleryDir() + "/" + name + ".png")) << name.toStdString();
            // The picture is measured in device pixels and the window in logical ones, so the two
            // agree only at a device pixel ratio of 1.
            EXPECT_EQ(desktopShot.size(), desktop->size());

            auto compact = compactPage(style, brightness);
            compact->show();
            (void)QTest::qWaitForWindowExposed(compact.get());
            settle();  // the snack fades in
            EXPECT_TRUE(compact->grab().toImage().save(galleryDir() + "/" + name + "-compact.png"));

            // No show() follows, as overlaysPage() has already shown the window in order to press
            // the mouse in it.
            auto overlays = overlaysPage(style, brightness, galleryDir() + "/" + name + "-menu.png");
            settle();
            EXPECT_TRUE(overlays->grab().toImage().save(galleryDir() + "/" + name + "-overlays.png"));
        }
    }
}

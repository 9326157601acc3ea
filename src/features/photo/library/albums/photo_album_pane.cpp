/*
 * Builds the album list as a header over one scroll area and turns clicks into calls on the action
 * callbacks, so it changes no album itself. Both setAlbums and setError build a whole new content
 * widget and pass it to showList, which swaps it into the scroll area. Each also stores in _refill
 * a closure that repeats the call, and a language change runs that closure to rebuild the texts.
 * The rows keep copies of their albums, so what an action receives is the album as it was when the
 * row was built.
 */
#include "features/photo/library/albums/photo_album_pane.h"

#include "features/photo/library/photo_hover_pressable.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/pull_to_refresh.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/menus/popup_placement.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "shell/narrow_heading.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// The radius is half the box (32 / 2 = 16), which makes the button's shape a full circle.
constexpr ui::NasIconButton::Look kRowButton{.box = 32, .iconSize = 20, .radius = 16};

}  // namespace

PhotoAlbumPane::PhotoAlbumPane(PhotoContext context, PhotoAlbumPaneActions actions, QWidget* parent)
    : QWidget(parent), _context(context), _actions(std::move(actions)) {
    setObjectName(QStringLiteral("photoAlbumPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 12, 6);
    row->setSpacing(6);
    auto* title = ui::kept(ui::makeLabel({}, 18, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("ui.photo.053"));
    title->setObjectName(QStringLiteral("albumPaneTitle"));
    hideUnderNarrowAppBar(title, this);
    row->addWidget(title, 1);
    row->addStretch(0);  // keeps the tools at the end while the narrow app bar carries the title
    auto* refresh = new ui::NasIconButton(ui::NasIcon::refresh, {.box = 34, .iconSize = 20, .radius = 17}, QString(), [this] { _actions.refresh(); });
    ui::keepToolTip(refresh, ui::translated("common.refresh"));
    refresh->setObjectName(QStringLiteral("albumRefresh"));
    row->addWidget(refresh);
    auto* create = ui::kept(new ui::NasButton({}, ui::NasButton::Variant::text, [this] { _actions.create(); }), ui::translated("ui.photo.050"));
    create->setLeadingIcon(ui::NasIcon::add);
    create->setObjectName(QStringLiteral("albumCreate"));
    row->addWidget(create);
    column->addWidget(header);
    _scroll = photoScroll(new QWidget);
    _scroll->setObjectName(QStringLiteral("albumList"));
    ui::PullToRefresh::install(_scroll, [this] { _actions.refresh(); });
    column->addWidget(_scroll, 1);
    // Starts with the empty state, so the scroll area has content and _refill is set before a
    // language change can call it. It has to come after _scroll is assigned, because showList uses
    // it.
    setAlbums({}, true);
    // The row and empty-state texts are plain strings looked up while building, so only a rebuild
    // puts them into the new language.
    ui::onLanguageChange(this, [this] {
        const std::function<void()> refill = _refill;  // the call replaces `_refill`
        refill();
    });
}

void PhotoAlbumPane::setAlbums(const std::vector<PhotoAlbum>& albums, bool movesEnabled) {
    // The closure holds its own copy of the albums, so the caller's vector may go away afterwards.
    // A later setAlbums or setError replaces it, so only the latest content is ever rebuilt.
    _refill = [this, albums, movesEnabled] { setAlbums(albums, movesEnabled); };
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (albums.empty()) {
        auto* empty = new ui::NasEmptyState(t("ui.photo.060"), std::nullopt, ui::NasIcon::photoAlbum);
        empty->setObjectName(QStringLiteral("albumEmpty"));
        column->addWidget(empty, 1);
    } else {
        for (int i = 0; i < int(albums.size()); ++i) {
            if (i > 0) column->addWidget(new PhotoDivider);
            // Each row gets its position and the total, from which it works out whether it can
            // still move up or down.
            column->addWidget(albumRow(albums[std::size_t(i)], i, int(albums.size()), movesEnabled));
        }
        column->addStretch(1);
    }
    showList(list);
}

void PhotoAlbumPane::setError(LiveText message, std::function<void()> retry) {
    // Has to come before `retry` is moved into the error widget below, otherwise a rebuild after a
    // language change would have an empty function behind its button.
    _refill = [this, message, retry] { setError(message, retry); };
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    auto* error = new ui::NasErrorState(*message, std::move(retry), nas::tr(QStringLiteral("common.retry")));
    error->setObjectName(QStringLiteral("albumError"));
    column->addWidget(error, 1);
    showList(list);
}

void PhotoAlbumPane::showList(QWidget* list) {
    // The list keeps its scroll position across a refresh.
    const int offset = _scroll->verticalScrollBar()->value();
    // Taking the old list out first hands its ownership to this method; QScrollArea would delete
    // it as soon as another widget is set. That matters because a move button in the old list can
    // lead here while its own click is still being handled.
    QWidget* old = _scroll->takeWidget();
    ui::makeTransparentScroll(_scroll, list);
    // The offset was read before the swap. The scroll bar limits it to its current range, so a
    // shorter list ends up at its own end.
    _scroll->verticalScrollBar()->setValue(offset);
    if (old) ui::discardWidget(old);
}

QWidget* PhotoAlbumPane::albumRow(const PhotoAlbum& album, int index, int count, bool movesEnabled) {
    // The album is captured by value here and in the buttons below, as the vector it comes from
    // need not outlive this call.
    auto* row = new PhotoHoverPressable([this, album] { _actions.open(album); });
    row->setObjectName(QStringLiteral("albumRow:") + album.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 8, 8);
    line->setSpacing(12);
    // An empty cover path counts as none, so the square gets the album icon rather than trying to
    // load a picture from an empty path. Fetching and decoding at 96 gives twice the 48 edge.
    QWidget* cover = photoThumbSquare(_context, album.coverPath && !album.coverPath->isEmpty() ? album.coverPath : std::nullopt,
                                      {.edge = 48, .fetchSize = 96, .decodeWidth = 96, .radius = 4, .failedIcon = ui::NasIcon::brokenImage,
                                       .emptyIcon = ui::NasIcon::photoAlbum, .emptyIconSize = 28});
    cover->setObjectName(QStringLiteral("albumCover"));
    // Lets clicks on the cover reach the row, which opens the album.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(cover);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    auto* name = ui::makeLabel(album.name, 14, QFont::Medium, ui::NasTextColor::onSurface());
    name->setObjectName(QStringLiteral("albumName"));
    ui::usePlainText(name);
    titleRow->addWidget(name, 0);
    if (album.ruleCount > 0) {
        auto* sparkle = new PhotoIcon(ui::NasIcon::autoAwesome, 14, ui::NasTextColor::primary());
        sparkle->setObjectName(QStringLiteral("albumRulesMark"));
        ui::setPlainToolTip(sparkle, t("photo.album.rulesHint"));
        titleRow->addWidget(sparkle);
    }
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    QString subtitle = countedText(QStringLiteral("photo.count"), album.items);
    if (album.description && !album.description->isEmpty()) subtitle += QStringLiteral("  ·  ") + *album.description;
    auto* sub = ui::makeLabel(subtitle, 12, QFont::Normal, ui::NasTextColor::secondary());
    sub->setObjectName(QStringLiteral("albumSubtitle"));
    ui::usePlainText(sub);
    texts->addWidget(sub);
    // As with the cover, clicks on the texts go through to the row. The rules mark is left out
    // because its tooltip needs the pointer events.
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(sub)}) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addLayout(texts, 1);

    auto* up = new ui::NasIconButton(ui::NasIcon::arrowUpward, kRowButton, t("photo.album.moveUp"), [this, album] { _actions.move(album, -1); });
    up->setObjectName(QStringLiteral("albumUp"));
    // The first row cannot go up and the last cannot go down: with three albums, index 0 fails
    // `index > 0` and index 2 fails `index < 2`. A single album has both buttons disabled.
    up->setEnabled(movesEnabled && index > 0);
    line->addWidget(up);
    auto* down = new ui::NasIconButton(ui::NasIcon::arrowDownward, kRowButton, t("photo.album.moveDown"), [this, album] { _actions.move(album, +1); });
    down->setObjectName(QStringLiteral("albumDown"));
    down->setEnabled(movesEnabled && index < count - 1);
    line->addWidget(down);
    // The button finds itself by object name through `row`, since `more` has no value yet while
    // its own initialiser captures. The name set below must therefore match the one searched for.
    // The row owns the button, so `row` is valid whenever a click arrives.
    auto* more = new ui::NasIconButton(ui::NasIcon::moreVert, kRowButton, QString(), [this, album, row] {
        auto* anchor = row->findChild<QWidget*>(QStringLiteral("albumMenu"));
        auto* menu = new ui::NasMenuPopup({{t("photo.album.edit"), ui::NasIcon::edit, [this, album] { _actions.edit(album); }},
                                           {t("ui.photo.052"), ui::NasIcon::deleteIcon, [this, album] { _actions.remove(album); }}},
                                          anchor);
        menu->setObjectName(QStringLiteral("albumMenuPopup"));
        ui::nasPopupMenuUnder(menu, anchor);
    });
    more->setObjectName(QStringLiteral("albumMenu"));
    line->addWidget(more);
    return row;
}

}  // namespace nas

#include "moc_photo_album_pane.cpp"

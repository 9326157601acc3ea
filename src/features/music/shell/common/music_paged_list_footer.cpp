/*
 * Stacks a spinner, an end-of-list text and a load-more button in one column and shows at most one
 * of them. The owner reports its paging state through setFlags, which lets shownFor choose and
 * then sets all three visibilities from that choice. The footer does not track loading itself, so
 * the owner must report again after each change.
 */
#include "features/music/shell/common/music_paged_list_footer.h"

#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QVBoxLayout>

namespace nas::music {

MusicPagedListFooter::MusicPagedListFooter(ui::TextSource noMoreText, ui::TextSource loadMoreText, std::function<void()> onLoadMore, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _spinner = new ui::NasSpinner(22, 2);
    ui::NasElidedLabel* noMore = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    ui::keepText(noMore, std::move(noMoreText));
    noMore->setAlignment(Qt::AlignCenter);
    noMore->setObjectName(QStringLiteral("musicFooterNoMore"));
    _noMore = noMore;
    auto* button = new ui::NasButton(QString(), ui::NasButton::Variant::outlined, std::move(onLoadMore));
    ui::keepText(button, std::move(loadMoreText));
    button->setObjectName(QStringLiteral("musicFooterLoadMore"));
    _loadMore = button;
    column->addWidget(_spinner, 0, Qt::AlignCenter);
    column->addWidget(_noMore);
    column->addWidget(_loadMore, 0, Qt::AlignCenter);
    // Until the owner first reports, hasMore counts as false, so a new footer shows the
    // end-of-list text.
    setFlags(false, false);
}

// The order decides: loading wins over the end of the list, and the button preference counts only
// when neither applies.
MusicPagedListFooter::Shown MusicPagedListFooter::shownFor(bool loadingMore, bool hasMore, std::optional<bool> showButton) {
    if (loadingMore) return Shown::spinner;
    if (!hasMore) return Shown::noMore;
    // Only an explicit false hides the button; an unset value counts as wanting it.
    if (showButton && !*showButton) return Shown::nothing;
    return Shown::loadMore;
}

void MusicPagedListFooter::setFlags(bool loadingMore, bool hasMore, std::optional<bool> showButton) {
    _shown = shownFor(loadingMore, hasMore, showButton);
    _spinner->setVisible(_shown == Shown::spinner);
    _noMore->setVisible(_shown == Shown::noMore);
    _loadMore->setVisible(_shown == Shown::loadMore);
}

// The top margin stays 0 in both cases.
void MusicPagedListFooter::setPadded(bool padded) { layout()->setContentsMargins(padded ? 16 : 0, 0, padded ? 16 : 0, padded ? 16 : 0); }

MusicPagedListFooter* MusicPagedListFooter::padded(ui::TextSource noMoreText, ui::TextSource loadMoreText, std::function<void()> onLoadMore, QWidget* parent) {
    auto* footer = new MusicPagedListFooter(std::move(noMoreText), std::move(loadMoreText), std::move(onLoadMore), parent);
    footer->setPadded(true);
    return footer;
}

}  // namespace nas::music

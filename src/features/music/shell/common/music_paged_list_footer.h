#pragma once


#include <QWidget>

#include "nas_ui/scope/kept_text.h"

#include <functional>
#include <optional>

namespace nas::music {

// Below a paged list: a spinner while the next page loads, "no more" at the end, else a load-more button, or
// nothing when the owner loads by scrolling (show-button false).
class MusicPagedListFooter : public QWidget {
public:
    enum class Shown { spinner, noMore, nothing, loadMore };

    MusicPagedListFooter(ui::TextSource noMoreText, ui::TextSource loadMoreText, std::function<void()> onLoadMore, QWidget* parent = nullptr);

    void setFlags(bool loadingMore, bool hasMore, std::optional<bool> showButton = std::nullopt);
    Shown shown() const { return _shown; }

    static Shown shownFor(bool loadingMore, bool hasMore, std::optional<bool> showButton);
    // Padding 16 left, right and below.
    void setPadded(bool padded);
    // A footer made with that padding.
    static MusicPagedListFooter* padded(ui::TextSource noMoreText, ui::TextSource loadMoreText, std::function<void()> onLoadMore, QWidget* parent = nullptr);

private:
    Shown _shown = Shown::nothing;
    QWidget* _spinner = nullptr;
    QWidget* _noMore = nullptr;
    QWidget* _loadMore = nullptr;
};

}  // namespace nas::music

#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "nas_ui/menus/nas_context_menu.h"

#include <functional>
#include <vector>

class QStackedLayout;

namespace nas::music {

// A list's failed load over rows it keeps: the failure text with "重试".
QWidget* makeMusicFailureLine(std::function<void()> retry, QWidget* parent = nullptr);
// A list's failed load with nothing to show: the failure filling the page, with "重试".
QWidget* makeMusicLoadError(std::function<void()> retry, QWidget* parent = nullptr);

// The body of a list page: a progress ring while the first load runs, the content once rows are shown (they stay
// while later loads run or fail), the failure with "重试" when a load failed with nothing shown, else "暂无数据".
class MusicListBody : public QWidget {
public:
    MusicListBody(QWidget* content, std::function<void()> retry, QWidget* parent = nullptr);
    void sync(bool empty, bool loading, bool failed);
    QWidget* current() const;
    // Shows `empty` in place of "暂无数据" (taking it over).
    void setEmptyView(QWidget* empty);

protected:
    // Shown again with its failure: asked again, the server may be back.
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> _retry;
    QStackedLayout* _stack;
    QWidget* _progress;
    QWidget* _content;
    QWidget* _empty;
    QWidget* _error;
};

// A menu of `entries` opened just below `anchor`.
ui::NasMenuPopup* showMusicMenuBelow(QWidget* anchor, const std::vector<ui::NasMenuEntry>& entries, const QString& name);

// "暂无数据" with the area's empty picture.
QWidget* makeMusicEmptyState(QWidget* parent = nullptr);

// Chooses between a progress ring (loading, nothing yet), the content (rows shown stay while more load) and the
// empty state, with an optional view laid over the empty state (the letter filter of the album pages), or an
// empty view of the owner's own making in its place.
class MusicAsyncListState : public QWidget {
public:
    enum class Shown { progress, content, empty };
    using EmptyBuilder = std::function<QWidget*()>;

    MusicAsyncListState(QWidget* content, QWidget* emptyOverlay = nullptr, QWidget* parent = nullptr);
    MusicAsyncListState(QWidget* content, const EmptyBuilder& emptyBuilder, QWidget* parent = nullptr);

    void setState(bool loading, bool isEmpty);
    Shown shown() const { return _shown; }
    static Shown shownFor(bool loading, bool isEmpty);

private:
    void build(QWidget* empty);

    QStackedLayout* _stack = nullptr;
    QWidget* _progress = nullptr;
    QWidget* _content = nullptr;
    QWidget* _empty = nullptr;
    Shown _shown = Shown::progress;
};

// A page with a detail layer above it: the page stays built (scroll position and state) while the layer shows.
class MusicOverlayHost : public QWidget {
public:
    explicit MusicOverlayHost(QWidget* page, QWidget* parent = nullptr);

    // Shows `overlay` over the page (taking it), replacing the one shown; null closes the layer.
    void setOverlay(QWidget* overlay);
    QWidget* overlay() const { return _overlay; }
    QWidget* page() const { return _page; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _page;
    QPointer<QWidget> _overlay;
};

// The desktop has no system bars to colour: the page is used as it is.
inline QWidget* musicSystemUiOverlay(QWidget* child, const QColor& /*surface*/) { return child; }

}  // namespace nas::music

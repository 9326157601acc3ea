#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace nas::music {

// A list's failed load over rows it keeps: the failure text with "重试".
QWidget* makeMusicFailureLine(std::function<void()> retry, QWidget* parent = nullptr);
// A list's failed load with nothing to show: the failure filling the page, with "重试".
QWidget* makeMusicLoadError(std::function<void()> retry, QWidget* parent = nullptr);

// "暂无数据" with the area's empty picture.
QWidget* makeMusicEmptyState(QWidget* parent = nullptr);

// Chooses between a progress ring (loading, nothing yet), the content (rows shown stay while more load) and the
// empty state, with an optional view laid over the empty state (the letter filter of the album pages).
class MusicAsyncListState : public QWidget {
public:
    enum class Shown { progress, content, empty };

    MusicAsyncListState(QWidget* content, QWidget* emptyOverlay = nullptr, QWidget* parent = nullptr);

    void setState(bool loading, bool isEmpty);
    Shown shown() const { return _shown; }
    static Shown shownFor(bool loading, bool isEmpty);

private:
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

#pragma once

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace nas::ui {
class NasButton;
}

namespace nas::music {

class MusicListController;

// The numbered page controls under the song grid: a progress ring while a page loads, nothing with one page or
// none, else "上一页" (after the first page), "第 n / m 页" and "下一页" (before the last).
class MusicListFooter : public QWidget {
public:
    explicit MusicListFooter(MusicListController& controller, QWidget* parent = nullptr);

    ui::NasButton* prevButton() const { return _prev; }
    ui::NasButton* nextButton() const { return _next; }
    QLabel* pageText() const { return _page; }
    bool showsProgress() const;

private:
    void sync();

    MusicListController& _controller;
    QStackedLayout* _stack;
    QWidget* _progress;
    QWidget* _controls;
    ui::NasButton* _prev;
    QLabel* _page;
    ui::NasButton* _next;
};

}  // namespace nas::music

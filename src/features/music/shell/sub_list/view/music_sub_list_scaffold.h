#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace nas::music {

class MusicListBody;
class MusicListMultiSelectBottomBar;
class MusicSubListController;
class MusicSubListHeaderBase;
class MusicSubListTable;

// The body of a track list: a ring while the first page loads, the table once rows are shown (they stay under a
// failure line with "重试" when a refresh fails), the failure or "暂无数据" with nothing to show, and the batch bar
// in multi-select mode, which hides the player's dock while it shows.
class MusicSubListOverlayBody : public QWidget {
public:
    explicit MusicSubListOverlayBody(MusicSubListController& controller, QWidget* parent = nullptr);
    ~MusicSubListOverlayBody() override;

    void sync();
    MusicSubListTable* table() const { return _table; }
    MusicListMultiSelectBottomBar* bar() const { return _bar; }
    QWidget* failureLine() const { return _failureLine; }
    QWidget* current() const;

private:
    MusicSubListController& _controller;
    QWidget* _failureLine;
    MusicListBody* _body;
    MusicSubListTable* _table;
    MusicListMultiSelectBottomBar* _bar;
    bool _barShown = false;
};

// A track list over the page below it: the header (its phone form below 600 wide) above the body, on the page
// background. It starts the list's controller and closes it when it goes.
class MusicSubListScaffold : public QWidget {
public:
    static constexpr int kPhoneBelow = 600;

    MusicSubListScaffold(std::shared_ptr<MusicSubListController> controller, std::function<void()> onClose, QWidget* parent = nullptr);
    ~MusicSubListScaffold() override;

    MusicSubListController& controller() const { return *_controller; }
    MusicSubListHeaderBase* header() const { return _header; }
    MusicSubListOverlayBody* body() const { return _body; }
    bool phoneHeader() const { return _phone; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeHeader(bool phone);
    void sync();

    std::shared_ptr<MusicSubListController> _controller;
    std::function<void()> _onClose;
    MusicSubListHeaderBase* _header = nullptr;
    MusicSubListOverlayBody* _body;
    bool _phone = false;
};

}  // namespace nas::music

#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace nas {
class AppNavShell;
}

namespace nas::music {

class LastfmScrobbler;
class MusicDetailRouter;
class MusicMainController;
class MusicPlayServiceController;

// One page of the music shell with what lies over it: the style's backdrop, the page, the top detail page (the
// shell's back pops it) and the player's dock along the bottom edge while no selection bar hides it; the page and
// the detail end above the dock.
class MusicShellPage : public QWidget {
public:
    MusicShellPage(const QString& pageId, std::shared_ptr<MusicMainController> controller, std::shared_ptr<MusicDetailRouter> router,
                   QWidget* parent = nullptr);

    QWidget* page() const { return _page; }
    QWidget* detail() const { return _detail; }
    QWidget* dock() const { return _dock; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void syncLayers();
    void place();

    std::shared_ptr<MusicMainController> _controller;
    std::shared_ptr<MusicDetailRouter> _router;
    QWidget* _backdrop;
    QWidget* _page;
    QPointer<QWidget> _detail;
    QString _detailKey;
    QPointer<QWidget> _dock;
};

// The music app: its navigation shell over the area's pages, and the full-screen player over everything. While it
// lives it owns the area's main controller, detail router and scrobbler, and sends "open in files" to the files app.
class MusicShellView : public QWidget {
public:
    struct Params {
        std::function<void(const QString& appId)> openApp;  // the application shell's switch when unset
        MusicPlayServiceController* player = nullptr;        // the area's player when unset
    };

    explicit MusicShellView(QWidget* parent = nullptr);
    explicit MusicShellView(Params params, QWidget* parent = nullptr);
    ~MusicShellView() override;

    AppNavShell* nav() const { return _nav; }
    MusicMainController& controller() const { return *_ctrl; }
    MusicDetailRouter& router() const { return *_detail; }
    QWidget* stage() const { return _stage; }
    const QString& lastPageId() const { return _lastPageId; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _content(const QString& pageId);
    void syncStage();

    std::shared_ptr<MusicMainController> _ctrl;
    std::shared_ptr<MusicDetailRouter> _detail;
    std::unique_ptr<LastfmScrobbler> _scrobbler;
    QString _lastPageId;
    AppNavShell* _nav = nullptr;
    QPointer<QWidget> _stage;
};

}  // namespace nas::music

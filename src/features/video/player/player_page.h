#pragma once

#include "features/video/player/player_page_args.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/kept_text.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace nas {

class PlayerGestureArea;
class PlayerIconButton;
class PlayerPageState;
class PlayerProgressBar;

// One row of a player menu: a label with a check mark (or the same space) before it.
struct PlayerMenuRow {
    QString label;
    bool checked = false;
    std::function<void()> run;  // none: a disabled row
    bool divider = false;
    ui::NasIcon icon = ui::NasIcon::none;  // drawn instead of the check space (the search row)
};

// The full-window video player: the picture, its controls and overlays, keys and pointer gestures over the
// playback core (PlayerPageState). Open it with openFullWindowPage / pushFullWindowPage; a playlist choice
// replaces it in its route.
class PlayerPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 720;

    explicit PlayerPage(PlayerPageArgs args, PlayerEnvironment env = PlayerEnvironment::application(), QWidget* parent = nullptr);
    ~PlayerPage() override;

    PlayerPageState& state() const { return *_state; }
    PlayerGestureArea* gestureArea() const { return _gestures; }

    bool wideLayout() const { return width() >= kWideFrom; }
    bool controlsVisible() const { return _controlsVisible; }
    bool locked() const { return _locked; }
    bool immersive() const { return _immersive; }
    bool dragging() const { return _dragging; }
    const std::optional<QString>& flashText() const { return _flashText; }
    QString seekPreviewText() const;
    QString activeSubtitleShown() const;

    // The menus, as their rows (what the buttons open).
    std::vector<PlayerMenuRow> qualityMenu();
    std::vector<PlayerMenuRow> subtitleMenu();
    std::vector<PlayerMenuRow> audioMenu();
    std::vector<PlayerMenuRow> rateMenu();
    std::vector<PlayerMenuRow> loopMenu();
    ui::NasIcon loopIcon() const;
    ui::NasIcon volumeIcon() const;

    // The sheets (window-modal panels at the bottom edge); each answers the panel it opened, or null.
    QWidget* showInfo();
    QWidget* showSubtitleSearch();
    QWidget* showSettings();
    QWidget* showMore();
    QWidget* showPlaylist();
    QWidget* showVolume();

    // Gestures and activity, as the pointer and keys drive them.
    void toggleControls();
    void doubleTap(QPointF position);
    void seekDragStart();
    void seekDragUpdate(double dx);
    void seekDragEnd();
    void poke();
    void toggleImmersive();
    void setLocked(bool locked);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    // The layers shown only while a session is prepared or after a failure, built the first time they show: the
    // first frame of a page that plays does without them.
    void buildPreparingLayer();
    void buildErrorLayer();
    void relayout();
    void refresh();
    void refreshProgress();
    // Sizes the failure's box to its words: as wide as they need on a line, up to a readable measure and the page's
    // width, and as tall as they then wrap.
    void fitErrorBox();
    // At `anchor` (a visible control bar button) as a pop-up list, else as an action sheet over the page.
    void openMenu(std::vector<PlayerMenuRow> rows, const QString& title = {}, QWidget* anchor = nullptr);
    void resetHideTimer();
    void seekByHinted(int seconds);
    void flash(const QString& text);
    void togglePlay();
    void replaceWith(const PlayerPageArgs& args);
    PlayerIconButton* button(ui::NasIcon icon, const char* tooltipKey, std::function<void()> action);
    QWidget* openSheet(ui::TextSource title, QWidget* content, double heightFraction = 0);
    // The information sheet's lines: a caption and its value.
    std::vector<std::pair<QString, QString>> infoRows() const;
    void startPlayback();

    PlayerPageState* _state;
    PlayerEnvironment _env;
    bool _started = false;
    QPointer<QObject> _startAfter;  // a replaced page that must be gone before this one opens

    QWidget* _video = nullptr;
    QWidget* _frameCover = nullptr;
    PlayerGestureArea* _gestures = nullptr;
    QLabel* _subtitle = nullptr;
    QWidget* _preparing = nullptr;
    QLabel* _preparingHint = nullptr;
    QWidget* _statusCard = nullptr;
    QLabel* _statusText = nullptr;
    QWidget* _topBar = nullptr;
    QLabel* _title = nullptr;
    QWidget* _topExtras = nullptr;
    QWidget* _bottomBar = nullptr;
    PlayerProgressBar* _progress = nullptr;
    QLabel* _positionText = nullptr;
    QLabel* _durationText = nullptr;
    QWidget* _centerControls = nullptr;
    PlayerIconButton* _centerPlay = nullptr;
    PlayerIconButton* _play = nullptr;
    PlayerIconButton* _prev = nullptr;
    PlayerIconButton* _next = nullptr;
    PlayerIconButton* _loop = nullptr;
    QToolButton* _rateButton = nullptr;
    PlayerIconButton* _quality = nullptr;
    PlayerIconButton* _subtitleButton = nullptr;
    PlayerIconButton* _audio = nullptr;
    PlayerIconButton* _volume = nullptr;
    PlayerIconButton* _playlistButton = nullptr;
    PlayerIconButton* _info = nullptr;
    PlayerIconButton* _settings = nullptr;
    PlayerIconButton* _more = nullptr;
    PlayerIconButton* _fullscreen = nullptr;
    QScrollArea* _rightScroll = nullptr;
    PlayerIconButton* _unlock = nullptr;
    QLabel* _boostBadge = nullptr;
    QLabel* _centerBox = nullptr;
    QWidget* _errorLayer = nullptr;
    QLabel* _errorText = nullptr;
    QWidget* _errorBox = nullptr;

    bool _controlsVisible = true;
    bool _locked = false;
    bool _immersive = false;
    bool _dragging = false;
    std::optional<qint64> _dragStartMs;
    double _dragDeltaMs = 0;
    std::optional<QString> _flashText;
    QTimer _hideTimer;
    QTimer _flashTimer;
    std::optional<qint64> _lastPoke;
};

}  // namespace nas

#pragma once

#include "features/video/pages/video_page_body.h"
#include "features/video/shell/video_home_rules.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_libraries.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;
class QVBoxLayout;

namespace nas {

class ApiSession;
class LaterPageShow;

namespace ui {
class NasFloatingChips;
class NasImageLoader;
class RowsOverTurns;
}  // namespace ui

using VideoNavigate = std::function<void(const QString& navId)>;

// The first page of the video area: a statistics line and rows of the sources, the recommendations, what the user
// is watching and what each library added lately. On a narrow window a bar of library chips switches between the
// home and a library's own page without leaving it; those pages are kept (by library id) while their library is.
class VideoHomePage : public QWidget {
    Q_OBJECT
public:
    // `onOpenLibrary`: inside the shell, opens a navigation entry ("lib:" + id); without it a library opens as a
    // page of its own.
    VideoHomePage(ApiSession& session, VideoNavigate onOpenLibrary, QWidget* parent = nullptr, ui::NasImageLoader* images = nullptr);
    ~VideoHomePage() override;

    bool loading() const { return _state.loading; }
    std::optional<QString> error() const { return _state.error.text(); }
    const std::optional<VideoHomeResponse>& home() const { return _home; }
    const std::optional<VideoStatsResponse>& stats() const { return _stats; }
    const std::vector<VideoLibraryItem>& libraries() const { return _libraries; }
    const VideoHomeChipChoice& chipChoice() const { return _chip; }
    // The page kept for a library's chip, or null.
    QWidget* chipPage(const QString& libraryId) const { return _chipPages.value(libraryId); }
    // The chip bar, or null while it is not shown.
    ui::NasFloatingChips* chipBar() const;

    // Asks for the home, the totals and the libraries; the newest load wins. What is shown stays until it answers.
    QCoro::Task<void> _load();
    // Opens a library as the page's user would: inside the shell its navigation entry; elsewhere its own page by
    // its type (the performer page, the picture library or the poster grid).
    void openLibrary(const QString& id, const QString& name, const QString& libType = QString());
    void _selectLib(int index);

    // The item's actions as a sheet; the chosen one runs.
    QCoro::Task<void> _showItemActions(VideoItem item);
    // "detail" opens the item; others run as item actions, and a change reloads the home.
    QCoro::Task<void> _runItemAction(VideoItem item, QString action);
    // Pictures open in the viewer over `items` (a row), others their detail page.
    QCoro::Task<void> _openAt(std::vector<VideoItem> items, int index);

signals:
    // The rows were built afresh (after an answer, or because the window changed width class): the rows below the
    // first screen are added over the turns after it is painted, and this comes once the last of them is in.
    void rowsBuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct WidthClass {
        int poster = 0;
        int hero = 0;
        bool compact = false;
        bool operator==(const WidthClass&) const = default;
    };
    WidthClass widthClass() const;
    void rebuild();
    // After an answer the rows of the first screen come one per turn too, while what was shown stays until they are
    // all in; otherwise they are built at once.
    void rebuildBody(bool firstScreenOverTurns);
    // The list with its first screen of rows (hidden while they are still to come); the rest follow over later turns.
    QWidget* buildContent(int firstHeight, bool firstScreenOverTurns);
    // Shows the list whose first screen is now built in place of what was shown.
    void showBuiltFirstScreen();
    // How high the rows built at once must reach: the page's height, and further down as far as it was scrolled.
    int firstScreenHeight() const;
    QWidget* posterRow(const QString& title, const std::vector<VideoItem>& items, const QHash<QString, double>* progress,
                       const QString& name);
    QWidget* recommendRow();
    QWidget* sourcesRow();
    void wireItem(QWidget* card, const std::shared_ptr<const VideoItem>& item);
    void syncChips();
    void placeChips();
    QWidget* libraryPage(const VideoLibraryItem& library);
    void dropVanishedChipPages();

    ApiSession& _session;
    VideoNavigate _onOpenLibrary;
    ui::NasImageLoader& _images;
    VideoLoadState _state;
    std::optional<VideoHomeResponse> _home;
    std::optional<VideoStatsResponse> _stats;
    std::vector<VideoLibraryItem> _libraries;
    VideoHomeChipChoice _chip;
    QHash<QString, QWidget*> _chipPages;
    std::function<void()> _unsubscribeScan;
    WidthClass _builtFor;
    QVBoxLayout* _outer;
    QStackedWidget* _stack;
    QWidget* _homeSlot;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
    // What stays shown while the first screen of `_body` is built; null once `_body` is shown.
    QWidget* _shownBody = nullptr;
    ui::RowsOverTurns* _rows;
    // Puts a list whose first screen is built in place on the next turn, painted ahead over the turns after.
    LaterPageShow* _laterShow;
    // The last row came while the list was still waiting to be shown: `rowsBuilt` comes when it is.
    bool _rowsBuiltOnShow = false;
    ui::NasFloatingChips* _chips = nullptr;
    QStringList _chipLabels;
};

}  // namespace nas

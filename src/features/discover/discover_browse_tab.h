#pragma once

// The browse tab: under the browse header (which scrolls with the cards), a poster grid of the open catalogue, the keyword results or the filtered
// browse list, with a footer while more browse pages remain. It keeps nothing of its own: it follows the controller.

#include "features/discover/core/discover_controller.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <QPointer>
#include <QWidget>

#include <optional>

#include <functional>

class QLabel;
class QTimer;

namespace nas::discover {

class DiscoverGridModel;
class DiscoverGridView;

class CatalogInfoBar : public QWidget {
    Q_OBJECT
public:
    explicit CatalogInfoBar(DiscoverController& controller, QWidget* parent = nullptr);
    QString labelText() const;

private:
    QPointer<DiscoverController> _controller;
    QLabel* _label;
};

class DiscoverTab : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Browse, Keyword, Catalog };
    enum class Shown { Loading, Grid, Empty };

    explicit DiscoverTab(DiscoverController& controller, QWidget* parent = nullptr);

    // The browse header: the filters and catalogue chips, unless a test puts another header in their place.
    using HeaderFactory = std::function<QWidget*(DiscoverController&)>;
    static void setHeaderFactory(HeaderFactory factory);

    Mode mode() const;
    Shown shown() const { return _shown; }
    const Json& shownRows() const;
    QString emptyText() const;
    bool footerVisible() const;
    QString footerText() const;
    // Why browsing could not load, in words, while the last load got no answer.
    std::optional<QString> browseFailure() const;
    DiscoverGridView* grid() const { return _grid; }
    QWidget* header() const { return _header; }
    DiscoverGridModel* model() const { return _model; }

    // The card actions, by position in the shown list.
    void openCard(int row);
    void tapStar(int row);
    void toggleSubscription(int row);
    void searchTrackers(int row);
    // The subscribe and tracker-search menu of a card; rows without an integer id get none.
    void showCardMenu(int row, const QPoint& globalPos);
    // The card menu now open, if any.
    ui::NasMenuPopup* cardMenu() const { return _cardMenu; }
    // Loads the next browse page when the grid is scrolled to within 300 px of its end.
    void onScrolled();

protected:
    // Shown again after a failed load: asked again, the server may be back.
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void tellFailedLoad();

    QPointer<DiscoverController> _controller;
    QWidget* _header = nullptr;
    QWidget* _loading;
    DiscoverGridModel* _model;
    DiscoverGridView* _grid;
    QLabel* _empty;
    QWidget* _footer;
    QWidget* _footerSpinner;
    QLabel* _footerText;
    Shown _shown = Shown::Loading;
    QPointer<ui::NasMenuPopup> _cardMenu;
    // The controller's changes come in bursts (an answer sets the rows, the counts and the page): they are shown
    // once, on a turn of their own after the one that handled the answer, so that handling it and laying out and
    // painting what it brought do not hold the window in one go.
    QTimer* _redrawLater;
};

}  // namespace nas::discover

#pragma once

// The poster card of one film or series: poster (or a placeholder), state badge, score pill, favourite star, title
// and year. The compact variant (favourites) has no badge and no score, one title line and a smaller star.

#include "nas_ui/grid/nas_tile_grid.h"

#include <QRect>

namespace nas::discover {

class BrowseCard : public ui::NasTileDelegate {
public:
    struct Metrics {
        int textBlock;   // title and year under the poster
        int starButton;  // the star's round button
        int starIcon;
        int titleLines;
        double titlePx;
        double yearPx;
    };
    static Metrics metricsFor(bool compact);

    BrowseCard(QWidget* view, bool compact) : _view(view), _compact(compact) {}
    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override;
    // The grid cuts each poster to the poster area, rounded, off the UI thread.
    double pictureRadius() const override;
    QRectF pictureRect(const QRectF& cell) const override;

    // The picture area and the star button of a card occupying `cell`.
    static QRect posterRect(const QRect& cell, bool compact = false);
    static QRect starRect(const QRect& cell, bool compact = false);

private:
    QWidget* _view;
    bool _compact;
};

}  // namespace nas::discover

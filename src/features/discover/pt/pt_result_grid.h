#pragma once

// The tracker search results as a virtualised grid of painted cards (cards at most 380 px wide, 142 px apart from
// row to row): site and resolution pills and the size, the title, seeders and leechers, a link to the tracker's
// page and the download action. Sections above and below scroll with the cards as the grid's edge widgets.

#include "features/discover/candidate_submissions.h"
#include "nas_ui/grid/nas_tile_grid.h"

namespace nas::discover {

class DiscoverGridModel;

class PtResultCard : public ui::NasTileDelegate {
public:
    PtResultCard(QWidget* view, const CandidateSubmissions& submissions) : _view(view), _submissions(submissions) {}
    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override;

    // Where the link and the download button of a card in `cell` are.
    static QRect linkRect(const QRect& cell);
    static QRect downloadRect(const QRect& cell);
    // The seeder and leecher counts of a result (whole numbers, 0 when missing).
    static qint64 countOf(const Json& row, const char* key);

private:
    QWidget* _view;
    const CandidateSubmissions& _submissions;
};

class PtResultGrid : public ui::NasTileGrid {
    Q_OBJECT
public:
    static constexpr int kMaxCardWidth = 380;
    static constexpr int kCardHeight = 134;  // and 8 px below
    static constexpr int kGap = 10;

    PtResultGrid(DiscoverController& controller, QWidget* parent = nullptr);
    DiscoverGridModel* model() const { return _model; }
    CandidateSubmissions* submissions() const { return _submissions; }
    QRect cardRect(int row) const;

    // The card actions by row.
    void download(int row);
    bool openLink(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DiscoverGridModel* _model;
    CandidateSubmissions* _submissions;
};

}  // namespace nas::discover

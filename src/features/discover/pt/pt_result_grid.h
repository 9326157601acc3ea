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

    // Where the parts of the bottom line of a card in `cell` are: the counts from the left, the link and the download
    // button from the right. The button is as wide as its label in the current language; where the counts would
    // reach the link it shows only its icon, and where they would still reach it the link is left out (empty).
    struct ActionLine {
        QRect link, download;
        bool labelShown = true;
    };
    static ActionLine actionLine(const QWidget* view, const QRect& cell, const Json& row);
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
    static constexpr int kMinCardWidth = 320;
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

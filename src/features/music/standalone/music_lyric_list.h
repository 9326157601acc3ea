#pragma once

#include "nas_core/api/models/music.h"

#include <QAbstractListModel>
#include <QListView>

#include <optional>

class QVariantAnimation;

namespace nas::music {

// The lyric lines of the current track, one fixed-height row each; the active row is drawn in the primary colour.
class MusicLyricRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void setLines(std::vector<MusicLyricsLine> lines, bool synced);
    const MusicLyricsLine* lineAt(int row) const;
    bool synced() const { return _synced; }

private:
    std::vector<MusicLyricsLine> _lines;
    bool _synced = false;
};

// The lyric list of the full player: rows of one height (60 with translations, else 44), so the offset of any line
// is known without laying the rows out; the active line is scrolled to the middle. Tapping a timed line seeks.
class MusicLyricList : public QListView {
    Q_OBJECT
public:
    explicit MusicLyricList(QWidget* parent = nullptr);

    MusicLyricRowsModel& lines() const { return *_model; }
    void setLineHeight(int height);
    int lineHeight() const { return _lineHeight; }
    int activeRow() const { return _active; }
    void setActiveRow(int row);
    // The offset that centres row `i`, within the list's bounds.
    int offsetFor(int i) const;
    // Animates to the active row (nothing when i < 0).
    void scrollToActive(int i);

signals:
    void seekRequested(qint64 ms);

private:
    MusicLyricRowsModel* _model;
    QVariantAnimation* _scroll;
    int _lineHeight = 44;
    int _active = -1;
};

}  // namespace nas::music

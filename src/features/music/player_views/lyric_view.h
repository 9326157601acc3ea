#pragma once

#include "features/music/player_views/lyric_lines_pane.h"
#include "features/music/player_views/lyrics/lyric_controller.h"

#include <QAbstractListModel>
#include <QPointer>

#include <memory>

namespace nas::music {

// The lines of a controller's lyric as list rows (display text, translation, start time).
class LyricLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { translationRole = Qt::UserRole + 1, timeRole };

    void setLyric(std::shared_ptr<const LyricModel> lyric);
    const LyricLine* line(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<const LyricModel> _lyric;
};

// A line-timed lyric as a list of fixed-height rows that keeps the active line about a third down its height.
// A tap on a row seeks to that line.
class LyricView : public LyricLinesPane {
    Q_OBJECT
public:
    LyricView(LyricController* controller, LyricStyle style, QWidget* parent = nullptr);

    void setController(LyricController* controller);
    LyricController* controller() const { return _controller; }
    const LyricLinesModel& model() const { return _model; }
    int lineHeight() const { return _lineHeight; }
    int lastScrolledIndex() const { return _lastScrolledIndex; }
    // The scroll offset that puts a line's middle about a third down the viewport (before clamping).
    int targetOffsetFor(int index) const;

protected:
    int rowCount() const override { return _model.rowCount(); }
    int rowTop(int row) const override { return row * _lineHeight; }
    int rowHeight(int) const override { return _lineHeight; }
    void paintRow(QPainter& painter, int row, const QRect& box) const override;
    void onRowTapped(int row) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _bind();
    void _syncModel();
    void _scrollToActive(bool animated);
    void _scrollAfterLayout();

    QPointer<LyricController> _controller;
    LyricStyle _style;
    LyricLinesModel _model;
    int _lineHeight;
    int _lastScrolledIndex = -1;
    QList<QMetaObject::Connection> _links;
};

}  // namespace nas::music

#pragma once

#include "core/live_text.h"
#include "features/photo/intelligence/face_relations_graph.h"
#include "features/photo/shared/photo_context.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QPainter;
class QVBoxLayout;

namespace nas {

// Who is photographed with whom: the most connected people on a circle joined by lines that grow with their
// shared photos, the pairs listed below, and a person's photos on a tap.
class PhotoFaceRelationsPage : public QWidget {
    Q_OBJECT
public:
    explicit PhotoFaceRelationsPage(PhotoContext context, bool embedded = true, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const RelationGraph& graph() const { return _graph; }

    QCoro::Task<void> _load();
    QCoro::Task<void> _openPerson(RelationNode node);

private:
    void rebuild();
    QWidget* buildPage();
    QWidget* edgeList();

    PhotoContext _context;
    bool _loading = true;
    LiveText _error;
    RelationGraph _graph;
    ui::LatestAnswerGuard _loads;
    QVBoxLayout* _slot;
    QWidget* _content = nullptr;
};

// The drawing: lines between people (width and opacity by shared photos) and a circle per person; a tap on a
// circle calls `onPerson`.
class RelationsDrawing : public QWidget {
    Q_OBJECT
public:
    RelationsDrawing(const RelationGraph& graph, std::function<void(const RelationNode&)> onPerson, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {400, 360}; }
    // The person whose circle or name holds `pos`, or -1.
    int personAt(const QPointF& pos) const;
    QPointF pointOf(int index) const { return relationPoint(index, int(_graph.people.size()), width()); }
    // Draws the lines and the people onto `painter` at the widget's size.
    void paintOn(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    RelationGraph _graph;
    std::function<void(const RelationNode&)> _onPerson;
};

}  // namespace nas

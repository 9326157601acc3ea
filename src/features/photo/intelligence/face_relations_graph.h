#pragma once

#include "nas_core/api/json/json_value.h"

#include <QPointF>
#include <QString>

#include <vector>

namespace nas {

// People photographed together: the most connected people and the pairs among them, read from the server's
// relations answer and ranked by how many photos each shares with others.
struct RelationNode {
    QString id;
    QString name;  // empty when the person has none
};

struct RelationEdge {
    QString a;
    QString b;
    qint64 photos = 0;
};

struct RelationGraph {
    std::vector<RelationNode> people;  // most connected first
    std::vector<RelationEdge> edges;   // between shown people only, in the answer's order

    static constexpr std::size_t kShownPeople = 20;

    // Reads and ranks an answer; `nodes` or `edges` present but not a list raises FormatError.
    static RelationGraph fromAnswer(const Json& answer);
    // Ranks people by the summed photos of their pairs and keeps the first `limit` with the pairs among them.
    static RelationGraph rank(const std::vector<RelationNode>& nodes, const std::vector<RelationEdge>& edges, std::size_t limit = kShownPeople);

    qint64 heaviestEdge() const;
};

// Where person `index` of `count` sits on the circle of a drawing `width` wide and 360 high: the first straight
// above the centre, the others clockwise.
QPointF relationPoint(int index, int count, double width);

}  // namespace nas

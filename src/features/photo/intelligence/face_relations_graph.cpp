#include "features/photo/intelligence/face_relations_graph.h"

#include "core/saturating.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/lenient_json.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nas {
namespace {

const Json* listMember(const Json& answer, const char* key) {
    if (!answer.is_object()) return nullptr;
    const auto it = answer.find(key);
    if (it == answer.end() || it->is_null()) return nullptr;
    if (!it->is_array()) throw FormatError(QStringLiteral("relations: %1 is not a list").arg(QLatin1String(key)));
    return &*it;
}

}  // namespace

RelationGraph RelationGraph::fromAnswer(const Json& answer) {
    std::vector<RelationNode> nodes;
    std::vector<RelationEdge> edges;
    if (const Json* list = listMember(answer, "nodes"))
        for (const Json& n : *list)
            if (n.is_object()) nodes.push_back({lenient::textOr(n, "id", QString()), lenient::textOr(n, "name", QString())});
    if (const Json* list = listMember(answer, "edges"))
        for (const Json& e : *list)
            if (e.is_object())
                edges.push_back({lenient::textOr(e, "a", QString()), lenient::textOr(e, "b", QString()), lenient::wholeOrZero(e, "photos")});
    return rank(nodes, edges);
}

RelationGraph RelationGraph::rank(const std::vector<RelationNode>& nodes, const std::vector<RelationEdge>& edges, std::size_t limit) {
    // Weight per person, in order of first appearance so that equal weights keep a stable order.
    QHash<QString, qint64> weight;
    std::vector<QString> order;
    auto add = [&](const QString& id, qint64 photos) {
        auto it = weight.find(id);
        if (it == weight.end()) {
            order.push_back(id);
            it = weight.insert(id, 0);
        }
        *it = saturatingAdd(*it, photos);  // huge counts are clamped, so sums must not wrap
    };
    for (const RelationEdge& e : edges) {
        add(e.a, e.photos);
        add(e.b, e.photos);
    }
    std::stable_sort(order.begin(), order.end(), [&](const QString& x, const QString& y) { return weight.value(x) > weight.value(y); });
    if (order.size() > limit) order.resize(limit);

    QHash<QString, QString> names;
    for (const RelationNode& n : nodes) names.insert(n.id, n.name);  // a later entry wins
    RelationGraph graph;
    QHash<QString, bool> shown;
    for (const QString& id : order) {
        graph.people.push_back({id, names.value(id)});
        shown.insert(id, true);
    }
    for (const RelationEdge& e : edges)
        if (shown.contains(e.a) && shown.contains(e.b)) graph.edges.push_back(e);
    return graph;
}

qint64 RelationGraph::heaviestEdge() const {
    if (edges.empty()) return 1;
    qint64 most = edges.front().photos;
    for (const RelationEdge& e : edges) most = std::max(most, e.photos);
    return most;
}

QPointF relationPoint(int index, int count, double width) {
    const double radius = 0.38 * std::min(width, 360.0);
    const double angle = index * 2 * std::numbers::pi / std::max(1, count) - std::numbers::pi / 2;
    return {width / 2 + radius * std::cos(angle), 180 + radius * std::sin(angle)};
}

}  // namespace nas

/*
 * Turns the relations answer into a small ranked graph and computes where its people are drawn.
 * fromAnswer reads the two lists and hands them to rank, which sums the photos per person, keeps
 * the heaviest people and drops pairs that lead outside them. People come from the edges alone;
 * nodes only supply names, so a person without a pair does not appear.
 */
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

// Missing and null both mean "no list" and give null; only a value of another type throws. The
// pointer leads into `answer`, which must outlive it.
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
    // People by first appearance, so that equal weights keep a stable order; ends of each edge by number.
    QHash<QString, int> number;
    // Only a size hint; the cap keeps a very long edge list from reserving a huge table up front.
    number.reserve(qsizetype(std::min<std::size_t>(edges.size() * 2, 1 << 20)));
    std::vector<QString> ids;
    std::vector<qint64> weight;
    std::vector<std::pair<int, int>> ends;
    ends.reserve(edges.size());
    auto numberOf = [&](const QString& id) {
        const auto it = number.constFind(id);
        if (it != number.constEnd()) return *it;
        ids.push_back(id);
        weight.push_back(0);
        return *number.insert(id, int(ids.size()) - 1);
    };
    // Example: pairs A-B with 5 photos and B-C with 3 give A 5, B 8 and C 3, so the order is B, A,
    // C. With a limit of 2, B and A stay, and only the pair A-B.
    for (const RelationEdge& e : edges) {
        const int a = numberOf(e.a), b = numberOf(e.b);
        // Huge counts are clamped on reading, so the sums must not wrap.
        weight[size_t(a)] = saturatingAdd(weight[size_t(a)], e.photos);
        weight[size_t(b)] = saturatingAdd(weight[size_t(b)], e.photos);
        ends.emplace_back(a, b);
    }
    std::vector<int> order(ids.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return weight[size_t(x)] > weight[size_t(y)]; });
    if (order.size() > limit) order.resize(limit);

    QHash<QString, QString> names;
    for (const RelationNode& n : nodes) names.insert(n.id, n.name);  // a later entry wins
    RelationGraph graph;
    std::vector<bool> shown(ids.size(), false);
    for (const int i : order) {
        graph.people.push_back({ids[size_t(i)], names.value(ids[size_t(i)])});
        shown[size_t(i)] = true;
    }
    // `ends` runs parallel to `edges`, one entry for each, so the same index serves both.
    for (std::size_t e = 0; e < edges.size(); ++e)
        if (shown[size_t(ends[e].first)] && shown[size_t(ends[e].second)]) graph.edges.push_back(edges[e]);
    return graph;
}

// Without edges the result is 1, not 0.
qint64 RelationGraph::heaviestEdge() const {
    if (edges.empty()) return 1;
    qint64 most = edges.front().photos;
    for (const RelationEdge& e : edges) most = std::max(most, e.photos);
    return most;
}

// Screen y grows downwards, so a growing angle runs clockwise from the start at minus a quarter
// turn. For width 400 the radius is 0.38 * 360 = 136.8 and the centre (200, 180): person 0 of 4
// sits at (200, 43.2), person 1 at (336.8, 180). A count of 0 is treated as 1 to avoid dividing by
// zero.
QPointF relationPoint(int index, int count, double width) {
    const double radius = 0.38 * std::min(width, 360.0);
    const double angle = index * 2 * std::numbers::pi / std::max(1, count) - std::numbers::pi / 2;
    return {width / 2 + radius * std::cos(angle), 180 + radius * std::sin(angle)};
}

}  // namespace nas

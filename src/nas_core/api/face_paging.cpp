/*
 * Joins paged face lists into one vector. Both public calls wrap a client method in a lambda that
 * takes a cursor and hand it to one coroutine loop, which limits the total and stops when cursors
 * no longer rise. The lambdas hold copies of client and id, so these outlive the caller's frame.
 */
#include "nas_core/api/face_paging.h"

#include "nas_core/api/models/photo_faces.h"

#include <QRegularExpression>

#include <algorithm>

namespace nas {
namespace {

// The one paging loop. `fetch` reads the page at a cursor; the page record has `items` and `nextCursor`.
template <class Page, class Item = typename decltype(Page::items)::value_type>
QCoro::Task<std::vector<Item>> collectPages(std::function<QCoro::Task<Page>(qint64)> fetch,
                                            std::function<void(const std::vector<Item>&)> onPageItems) {
    std::vector<Item> result;
    qint64 cursor = 0;
    while (result.size() < PhotoFacePaging::kMaxItems) {
        Page page = co_await fetch(cursor);
        if (page.items.empty()) break;
        // The last page is cut to fit: with 9,600 items held and 1,000 read, room is 400, so 400
        // are kept and the callback sees those 400.
        const std::size_t room = PhotoFacePaging::kMaxItems - result.size();
        const std::size_t take = std::min(room, page.items.size());
        page.items.resize(take);
        result.insert(result.end(), page.items.begin(), page.items.end());
        if (onPageItems) onPageItems(page.items);
        if (!page.nextCursor) break;
        const auto next = PhotoFacePaging::parseCursor(*page.nextCursor);
        // Requiring a strictly higher cursor stops a repeated or falling one from looping.
        if (!next || *next <= cursor) break;
        cursor = *next;
    }
    co_return result;
}

}  // namespace

std::optional<qint64> PhotoFacePaging::parseCursor(const QString& text) {
    static const QRegularExpression kInteger(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!kInteger.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    // Digits can still overflow: 9223372036854775808 is one above the qint64 maximum, so ok is
    // false.
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QCoro::Task<std::vector<PhotoFaceClusterItem>> PhotoFacePaging::photoFaceClustersAll(ApiClient client, ClusterPageCallback onPageItems) {
    return collectPages<PhotoFaceClusterList>(
        [client](qint64 cursor) { return client.photoFaceClusters(kPageSize, cursor); }, std::move(onPageItems));
}

QCoro::Task<std::vector<PhotoFaceItem>> PhotoFacePaging::photoFacesAll(ApiClient client, QString id) {
    return collectPages<PhotoFaceList>([client, id](qint64 cursor) { return client.photoFaces(id, cursor); }, {});
}

}  // namespace nas

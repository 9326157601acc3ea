#pragma once

#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_faces.h"

#include <functional>
#include <vector>

namespace nas {

// Reads every face cluster, or every face of one cluster, page by page: pages of 1000, at most 10,000 items in all,
// one request in flight at a time. The loop ends on an empty page, or on a next cursor that is missing, not an
// integer or not above the cursor just sent; the items of that last page are kept. A failed page fails the call.
class PhotoFacePaging {
public:
    static constexpr qint64 kPageSize = 1000;
    static constexpr std::size_t kMaxItems = 10000;

    using ClusterPageCallback = std::function<void(const std::vector<PhotoFaceClusterItem>&)>;

    // `onPageItems` receives exactly the items appended from each page.
    static QCoro::Task<std::vector<PhotoFaceClusterItem>> photoFaceClustersAll(ApiClient client, ClusterPageCallback onPageItems = {});
    static QCoro::Task<std::vector<PhotoFaceItem>> photoFacesAll(ApiClient client, QString id);

    // The next cursor as an integer: optional sign and decimal digits, surrounding white space ignored.
    static std::optional<qint64> parseCursor(const QString& text);
};

}  // namespace nas

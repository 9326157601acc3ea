#pragma once

// The server's content check: which local files, by size and by MD5, it already holds.

#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nas {

class ApiClient;

struct ContentCheckAnswer {
    // Sizes of the request the server holds no file of.
    QSet<qint64> absent;
    // Digests of the request whose content the server holds, lower-case.
    QSet<QString> matched;
};

// One item per local file: its size, and its lower-case MD5 or nothing.
using ContentCheckItems = std::vector<std::pair<qint64, QString>>;
// The items of one file (built outside coroutines: GCC 12 mishandles braced initialisers in their bodies).
ContentCheckItems oneContentItem(qint64 size, const QString& md5);

// The check in one request; none when it fails or its answer cannot be read (and for no items). Entries that are
// not sizes or digests are passed over.
QCoro::Task<std::optional<ContentCheckAnswer>> checkContent(std::shared_ptr<const ApiClient> client, ContentCheckItems items);

enum class ContentProof { held, notHeld, notOffered };

// Whether the server holds a file of this size and digest. notOffered when the server has no content check for
// this user (it does not know the route, or the user's rights do not reach it); any other failure is raised.
QCoro::Task<ContentProof> proveContent(std::shared_ptr<const ApiClient> client, qint64 size, QString md5);

// 32 hexadecimal digits.
bool isMd5Text(const QString& text);

}  // namespace nas

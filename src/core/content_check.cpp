/*
 * Asks the server which contents it holds, by size and MD5, and turns the answer into sets. Both
 * public checks go through askContent() and differ in how they treat failure: checkContent() folds
 * every standard exception into an empty result, while proveContent() has to tell a server that
 * does not offer the check from one that lacks the file.
 */
#include "core/content_check.h"

#include "nas_core/api/api_error.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_backup.h"

namespace nas {
namespace {

PhotoBackupCheckContentBody checkBody(const ContentCheckItems& items) {
    PhotoBackupCheckContentBody body;
    for (const auto& [size, md5] : items) {
        PhotoBackupCheckContentItem item;
        item.size = size;
        // An item without a digest goes out with its size alone.
        if (!md5.isEmpty()) item.md5 = md5;
        body.items.push_back(item);
    }
    return body;
}

// The answer read, or none when its lists are not lists; a failed request is raised.
QCoro::Task<std::optional<ContentCheckAnswer>> askContent(std::shared_ptr<const ApiClient> client, ContentCheckItems items) {
    const PhotoBackupCheckContentBody body = checkBody(items);
    const PhotoBackupCheckContentResponse answer = co_await client->photoBackupCheckContent(body);
    if (!answer.absent.json().is_array() || !answer.matched.json().is_array()) co_return std::nullopt;
    ContentCheckAnswer out;
    // A malformed entry is passed over and does not spoil the rest of the answer.
    for (const Json& size : answer.absent.json())
        if (isJsonInt(size) && size.get<qint64>() >= 0) out.absent.insert(size.get<qint64>());
    // Digests are stored in lower case; lookups must lower theirs too, as proveContent() does.
    for (const Json& digest : answer.matched.json())
        if (digest.is_string() && isMd5Text(jsonString(digest))) out.matched.insert(jsonString(digest).toLower());
    co_return out;
}

}  // namespace

QCoro::Task<std::optional<ContentCheckAnswer>> checkContent(std::shared_ptr<const ApiClient> client, ContentCheckItems items) {
    if (items.empty()) co_return std::nullopt;
    try {
        // The await has to stand inside the try, as that is where a failed request is raised.
        co_return co_await askContent(std::move(client), std::move(items));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<ContentProof> proveContent(std::shared_ptr<const ApiClient> client, qint64 size, QString md5) {
    std::optional<ContentCheckAnswer> answer;
    try {
        answer = co_await askContent(std::move(client), oneContentItem(size, md5));
    } catch (const ApiError& e) {
        // No such route, or none for this user (rights that do not reach the photo library refuse it).
        if (e.status() == 403 || e.status() == 404 || e.status() == 405 || e.status() == 501) co_return ContentProof::notOffered;
        throw;
    }
    // An unreadable answer is raised, since reporting notHeld would claim that the server had
    // denied holding the file.
    if (!answer) throw FormatError(QStringLiteral("the content check's lists are not lists"));
    co_return answer->matched.contains(md5.toLower()) ? ContentProof::held : ContentProof::notHeld;
}

ContentCheckItems oneContentItem(qint64 size, const QString& md5) { return {{size, md5}}; }

bool isMd5Text(const QString& text) {
    if (text.size() != 32) return false;
    for (const QChar c : text)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f')) return false;
    return true;
}

}  // namespace nas

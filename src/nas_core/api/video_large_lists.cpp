/*
 * Splits a works answer into typed items and the remaining JSON; the split runs inside the
 * function handed to callOffThread, so a long list is converted there.
 */
#include "nas_core/api/video_large_lists.h"

#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/off_thread_call.h"
#include "nas_core/api/record_codec.h"
#include "nas_core/api/video_requests.h"

namespace nas {

VideoWorksAnswer readVideoWorksAnswer(Json answer) {
    VideoWorksAnswer out;
    const auto it = answer.find("items");
    // A null `items` counts as missing: the list is empty and the null member stays in `answer`.
    if (it != answer.end() && !it->is_null()) {
        if (!Codec<std::vector<VideoItem>>::read(*it, out.items))
            throw RecordTypeError(QStringLiteral("video works: items: expected array, got %1").arg(QString::fromUtf8(jsonTypeName(*it))));
        // Erasing invalidates `it`, so the read comes first.
        answer.erase(it);
    }
    out.answer = std::move(answer);
    return out;
}

QCoro::Task<VideoWorksAnswer> videoJpActorWorksOffThread(const ApiClient& client, const QString& name, const VideoJpActorFilter& filter,
                                                         std::optional<QString> key) {
    return callOffThread(client, videoJpActorWorksRequest(name, filter, key), [](Json object) { return readVideoWorksAnswer(std::move(object)); });
}

}  // namespace nas

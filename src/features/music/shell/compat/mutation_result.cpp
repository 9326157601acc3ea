/*
 * Decides whether a mutation's answer counts as a failure and picks the text to show for it.
 */
#include "features/music/shell/compat/mutation_result.h"

#include "features/music/shell/compat/music_text_table.h"

namespace nas::music {

std::optional<QString> businessFailure(const std::optional<Json>& data, const std::optional<QString>& message, bool success,
                                       bool nullDataIsFailure) {
    const bool hasData = data && !data->is_null();
    bool okFalse = false;
    if (hasData && data->is_object()) {
        const auto it = data->find("ok");
        // Only a boolean false counts; a missing "ok", or one of another type such as 0, is no
        // failure.
        okFalse = it != data->end() && it->is_boolean() && !it->get<bool>();
    }
    if (success && !(nullDataIsFailure && !hasData) && !okFalse) return std::nullopt;
    if (hasData && data->is_object()) {
        const auto it = data->find("message");
        if (it != data->end() && it->is_string() && !it->get_ref<const std::string&>().empty()) return jsonString(*it);
    }
    // A given but empty message is returned as it is, so callers must test the optional, not the
    // text.
    return message ? *message : MusicCompatTr::tr(QStringLiteral("operation_failed"));
}

}  // namespace nas::music

#include "core/player/mpv_track_list.h"

#include <mpv/client.h>

namespace nas {

namespace {

QString text(const mpv_node& value) { return value.format == MPV_FORMAT_STRING ? QString::fromUtf8(value.u.string) : QString(); }
bool flag(const mpv_node& value) { return value.format == MPV_FORMAT_FLAG && value.u.flag != 0; }

}  // namespace

QList<MpvTrack> tracksFromNode(const mpv_node& node) {
    QList<MpvTrack> tracks;
    if (node.format != MPV_FORMAT_NODE_ARRAY) return tracks;
    for (int i = 0; i < node.u.list->num; ++i) {
        const mpv_node& entry = node.u.list->values[i];
        if (entry.format != MPV_FORMAT_NODE_MAP) continue;
        MpvTrack track;
        bool hasId = false;
        const mpv_node_list* fields = entry.u.list;
        for (int f = 0; f < fields->num; ++f) {
            const QByteArray key(fields->keys[f]);
            const mpv_node& value = fields->values[f];
            if (key == "id" && value.format == MPV_FORMAT_INT64) {
                track.id = value.u.int64;
                hasId = true;
            } else if (key == "type") {
                track.type = text(value);
            } else if (key == "title") {
                track.title = text(value);
            } else if (key == "lang") {
                track.language = text(value);
            } else if (key == "codec") {
                track.codec = text(value);
            } else if (key == "selected") {
                track.selected = flag(value);
            } else if (key == "external") {
                track.external = flag(value);
            } else if (key == "default") {
                track.isDefault = flag(value);
            }
        }
        if (hasId && !track.type.isEmpty()) tracks.append(track);
    }
    return tracks;
}

}  // namespace nas

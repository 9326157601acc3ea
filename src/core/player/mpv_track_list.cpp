/*
 * Turns libmpv's node tree for the track list into MpvTrack values. tracksFromNode walks the array
 * and hands each key of an entry's map to readField, which fills the matching member through the
 * two tables. A node that is no array gives an empty list.
 */
#include "core/player/mpv_track_list.h"

#include <mpv/client.h>

namespace nas {

namespace {

constexpr std::pair<const char*, QString MpvTrack::*> kTexts[] = {
    {"type", &MpvTrack::type}, {"title", &MpvTrack::title}, {"lang", &MpvTrack::language}, {"codec", &MpvTrack::codec}};
constexpr std::pair<const char*, bool MpvTrack::*> kFlags[] = {
    {"selected", &MpvTrack::selected}, {"external", &MpvTrack::external}, {"default", &MpvTrack::isDefault}};

// A value is read only when its format matches the key's expected type, because that format tells
// which member of the union is set. Unknown keys and mismatched formats leave the track's default
// in place.
void readField(MpvTrack& track, bool& hasId, const char* key, const mpv_node& value) {
    if (qstrcmp(key, "id") == 0 && value.format == MPV_FORMAT_INT64) {
        track.id = value.u.int64;
        hasId = true;
        return;
    }
    for (const auto& [name, member] : kTexts)
        if (qstrcmp(key, name) == 0 && value.format == MPV_FORMAT_STRING) track.*member = QString::fromUtf8(value.u.string);
    for (const auto& [name, member] : kFlags)
        if (qstrcmp(key, name) == 0 && value.format == MPV_FORMAT_FLAG) track.*member = value.u.flag != 0;
}

}  // namespace

QList<MpvTrack> tracksFromNode(const mpv_node& node) {
    QList<MpvTrack> tracks;
    if (node.format != MPV_FORMAT_NODE_ARRAY) return tracks;
    for (int i = 0; i < node.u.list->num; ++i) {
        const mpv_node& entry = node.u.list->values[i];
        if (entry.format != MPV_FORMAT_NODE_MAP) continue;
        MpvTrack track;
        // Kept apart from the id, since the default id of 0 could not tell a missing id from a
        // real 0.
        bool hasId = false;
        for (int f = 0; f < entry.u.list->num; ++f) readField(track, hasId, entry.u.list->keys[f], entry.u.list->values[f]);
        if (hasId && !track.type.isEmpty()) tracks.append(track);
    }
    return tracks;
}

}  // namespace nas

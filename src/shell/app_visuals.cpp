/*
 * Turns app ids into groups and accent colours, and icon keys into glyphs, with a fallback for
 * whatever is unknown. Icon keys live in one ordered table; a hash built from it on first use
 * serves the lookups, while iconKeys() walks the table itself. App lookups ask AppRegistry on each
 * call and keep nothing here.
 */
#include "shell/app_visuals.h"

#include <QHash>

#include <vector>

namespace nas {

namespace {

using ui::NasIcon;

// Lets the table use glyphs that have no named enumerator. It relies on the values of NasIcon
// being code points of the icon font.
constexpr NasIcon glyph(char32_t codePoint) { return static_cast<NasIcon>(codePoint); }

// Code points of the icon font (its regular set: where it has no outlined form, the filled glyph of the same
// meaning); aliases point at their partner's glyph.
const std::vector<std::pair<const char*, NasIcon>>& iconTable() {
    // Glyphs that several keys share are named once, so aliases cannot drift apart: "sparkles" and
    // "auto_awesome_outlined" both give 0xe65f.
    const NasIcon download = NasIcon::download;
    const NasIcon folder = NasIcon::folder;
    const NasIcon movie = NasIcon::movie;
    const NasIcon libraryMusic = glyph(0xe030);
    const NasIcon photoLibrary = glyph(0xe413);
    const NasIcon autoAwesome = glyph(0xe65f);
    const NasIcon settings = NasIcon::settings;
    // Built on the first call only. Keep each key unique: a repeated one would appear twice in
    // iconKeys(), while the hash would keep just the later glyph. The keys are string literals, so
    // storing bare pointers to them is enough.
    static const std::vector<std::pair<const char*, NasIcon>> table = {
        {"album_outlined", glyph(0xe019)},
        {"auto_awesome_mosaic_outlined", glyph(0xe660)},
        {"auto_awesome_outlined", autoAwesome},
        {"auto_stories_outlined", glyph(0xe666)},
        {"backup", glyph(0xe9e0)},  // shield
        {"bar_chart", glyph(0xe26b)},
        {"camera", glyph(0xe04b)},  // video camera
        {"cleaning_services_outlined", glyph(0xf0ff)},
        {"cloud_upload_outlined", glyph(0xe2c3)},
        {"collections_bookmark_outlined", glyph(0xe431)},
        {"collections_outlined", glyph(0xe3b6)},
        {"compass", glyph(0xe2db)},  // filled travel-explore
        {"confirmation_number_outlined", glyph(0xe638)},
        {"content_copy_outlined", NasIcon::copy},
        {"delete_sweep_outlined", glyph(0xe16c)},
        {"download", download},
        {"download_outlined", download},
        {"explore_outlined", glyph(0xe87a)},
        {"face_retouching_natural_outlined", glyph(0xef4e)},
        {"favorite_outline", glyph(0xe87e)},
        {"folder", folder},
        {"folder_outlined", folder},
        {"folder_special_outlined", glyph(0xe617)},
        {"gear", settings},
        {"gps_fixed_outlined", glyph(0xe1b3)},
        {"history", glyph(0xe889)},
        {"history_outlined", glyph(0xe889)},
        {"home", AppVisuals::kDashboard},
        {"home_outlined", NasIcon::home},
        {"hub_outlined", glyph(0xe9f4)},
        {"help_outline", glyph(0xe8fd)},
        {"landscape_outlined", glyph(0xe3f7)},
        {"leaderboard_outlined", glyph(0xf20c)},
        {"library_music_outlined", libraryMusic},
        {"live_tv_outlined", glyph(0xe639)},
        {"local_movies_outlined", glyph(0xe54d)},
        {"movie", movie},
        {"movie_outlined", movie},
        {"music", libraryMusic},
        {"music_note_outlined", NasIcon::musicNote},
        {"note", glyph(0xf1fc)},  // sticky note
        {"people_outline", glyph(0xe7fc)},
        {"people_outlined", glyph(0xe7fb)},
        {"photo", photoLibrary},
        {"photo_album_outlined", glyph(0xe411)},
        {"photo_library_outlined", photoLibrary},
        {"photo_size_select_large_outlined", glyph(0xe433)},
        {"place_outlined", glyph(0xe55f)},
        {"podcast", glyph(0xf048)},
        {"newspaper_outlined", glyph(0xeb81)},
        {"pulse", glyph(0xeaa2)},  // heart monitor trace
        {"queue_music", glyph(0xe03d)},
        {"queue_music_outlined", glyph(0xe03d)},
        {"rss_feed", glyph(0xe0e5)},
        {"rule", glyph(0xf1c2)},
        {"search", NasIcon::search},
        {"settings_outlined", settings},
        {"share", NasIcon::share},
        {"sparkles", autoAwesome},
        {"sports_handball_outlined", glyph(0xea33)},
        {"sync", glyph(0xe627)},
        {"tag_faces_outlined", glyph(0xe420)},
        {"task_alt_outlined", glyph(0xe2e6)},
        {"terminal", glyph(0xeb8e)},
        {"timeline_outlined", glyph(0xe922)},
        {"transfer", glyph(0xe8d4)},
        {"devices", glyph(0xe1b1)},
        {"travel_explore_outlined", glyph(0xe2db)},
        {"tune", glyph(0xe429)},
        {"users", glyph(0xe7ef)},
        {"video_library_outlined", glyph(0xe04a)},
    };
    return table;
}

// Built once from the table, so a new row there needs no second entry here. Initialising a
// function-local static is thread-safe, and the map is constant afterwards.
const QHash<QString, NasIcon>& iconIndex() {
    static const QHash<QString, NasIcon> index = [] {
        QHash<QString, NasIcon> map;
        for (const auto& [key, icon] : iconTable()) map.insert(QLatin1String(key), icon);
        return map;
    }();
    return index;
}

}  // namespace

// An id the registry does not know counts as part of the system group, so callers get a usable
// group for whatever id they pass.
AppGroup AppVisuals::groupOf(const QString& appId) {
    const AppDescriptor* d = AppRegistry::byId(appId);
    return d ? d->group : AppGroup::system;
}

// The match is exact and case-sensitive: "folder" is found, "Folder" is not. An unknown key gives
// no value, so the caller can choose its own substitute.
std::optional<ui::NasIcon> AppVisuals::iconOrNull(const QString& key) {
    const auto it = iconIndex().constFind(key);
    if (it == iconIndex().constEnd()) return std::nullopt;
    return *it;
}

// For callers that need a glyph in any case: an unknown key gives the apps grid, 0xe5c3.
ui::NasIcon AppVisuals::iconFor(const QString& key) { return iconOrNull(key).value_or(kAppsGrid); }

std::pair<QColor, QColor> AppVisuals::accentFor(const QString& appId) {
    const AppDescriptor* d = AppRegistry::byId(appId);
    // An accent is used only when it has exactly two colours, which also keeps the two index reads
    // below in range. Anything else, like an unknown id, gets a grey pair. The values are ARGB, so
    // the leading FF means opaque, and fromRgba() keeps the alpha that the plain QColor
    // constructor would drop.
    if (!d || d->accent.size() != 2) return {QColor::fromRgba(0xFF64748B), QColor::fromRgba(0xFF475569)};
    return {QColor::fromRgba(d->accent[0]), QColor::fromRgba(d->accent[1])};
}

// Reads the table and not the hash, because a QHash has no dependable order.
QStringList AppVisuals::iconKeys() {
    QStringList keys;
    for (const auto& [key, icon] : iconTable()) keys << QLatin1String(key);
    return keys;
}

}  // namespace nas

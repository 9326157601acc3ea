/*
 * Sorts file names into a few broad kinds and gives each kind a colour and an icon. The name's
 * extension alone decides, never the file's content, and whatever is not recognised ends up as
 * `other` with a grey blank-file badge.
 */
#include "nas_ui/files/nas_file_kind.h"

#include "nas_ui/paint/color_math.h"

#include <array>
#include <utility>

namespace nas::ui {

NasFileKind nasFileKindOf(const QString& name, bool isDirectory) {
    if (isDirectory) return NasFileKind::folder;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.tar.GZ" gives "gz" and so an archive; a name without a dot, or ending in one, gives an
    // empty extension, which no row lists.
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    // Built on the first call that gets here, then shared. Entries must be lower case to match,
    // and a new row needs the array's size raised.
    static const std::array<std::pair<NasFileKind, QStringList>, 6> table = {{
        {NasFileKind::image, {"jpg", "jpeg", "png", "gif", "webp", "bmp", "heic", "svg"}},
        {NasFileKind::video, {"mp4", "mkv", "mov", "avi", "webm", "ts", "flv"}},
        {NasFileKind::audio, {"mp3", "flac", "wav", "aac", "m4a", "ogg"}},
        {NasFileKind::doc, {"pdf", "doc", "docx", "txt", "md", "epub", "ppt", "xlsx", "csv"}},
        {NasFileKind::archive, {"zip", "rar", "7z", "tar", "gz", "iso"}},
        {NasFileKind::code, {"js", "py", "go", "rs", "java", "json", "yml", "yaml", "sh"}},
    }};
    // The first row that lists the extension wins, so one listed twice would take the earlier
    // kind.
    for (const auto& [kind, extensions] : table) {
        if (extensions.contains(ext)) return kind;
    }
    return NasFileKind::other;
}

NasFileKindBadge nasFileKindBadge(NasFileKind kind) {
    switch (kind) {
    case NasFileKind::folder: return {argb(0xFFF59E0B), NasIcon::folder};
    case NasFileKind::image: return {argb(0xFFEC4899), NasIcon::image};
    case NasFileKind::video: return {argb(0xFF6366F1), NasIcon::movie};
    case NasFileKind::audio: return {argb(0xFF06B6D4), NasIcon::equalizer};
    case NasFileKind::doc: return {argb(0xFF10B981), NasIcon::document};
    case NasFileKind::archive: return {argb(0xFFF97316), NasIcon::storageBox};
    case NasFileKind::code: return {argb(0xFF8B5CF6), NasIcon::code};
    // Leaves the switch for the shared fallback below; without a default label, compilers can warn
    // when a new kind has no case.
    case NasFileKind::other: break;
    }
    return {argb(0xFF94A3B8), NasIcon::blankFile};
}

}  // namespace nas::ui

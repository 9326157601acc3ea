/*
 * Prepares the text for an online lyric search and judges whether a result belongs to the song.
 * The functions keep no state. The caller must pass isHighLyricMatch a stem that has been through
 * normalizeLyricText, because the title alone is normalised there.
 */
#include "features/music/shell/play_service/lyric_match.h"

#include "features/music/shell/compat/music_list_item.h"

namespace nas::music {

QString normalizeLyricText(const QString& text) {
    const QString lower = text.trimmed().toLower();
    QString out;
    out.reserve(lower.size());
    for (const QChar c : lower) {
        const char16_t u = c.unicode();
        // Spaces, punctuation, accented letters and kana all drop out: "Café 2" becomes "caf2",
        // and a title purely in kana becomes empty and so cannot match.
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || (u >= 0x4E00 && u <= 0x9FFF)) out.append(c);
    }
    return out;
}

QString lyricFileStem(const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty()) return {};
    const qsizetype cut = std::max(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'));
    const QString name = p.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QString buildLyricKeyword(const MusicListItem& entry, const QString& path) {
    QString base = entry.title.trimmed();
    if (base.isEmpty()) base = lyricFileStem(entry.filename.trimmed().isEmpty() ? path : entry.filename);
    if (base.isEmpty()) return {};
    const QString artist = entry.artist.trimmed();
    return artist.isEmpty() ? base : base + u' ' + artist;
}

bool isHighLyricMatch(const LyricSearchItem& result, qint64 durationMs, const QString& normalizedStem) {
    const QString title = normalizeLyricText(result.title);
    // An empty title would be contained in every stem, so it has to be refused before the contains
    // test.
    if (title.isEmpty() || normalizedStem.isEmpty() || result.duration <= 0) return false;
    if (std::llabs(result.duration - durationMs) > 5000) return false;
    return normalizedStem.contains(title);
}

}  // namespace nas::music

#pragma once

#include <QString>

namespace nas::music {

struct MusicListItem;

// One result of the online lyric search.
struct LyricSearchItem {
    QString id;
    QString title;
    qint64 duration = 0;  // milliseconds; 0 when unknown
    QString lrc;
    QString artist;
    QString album;
};

// Lower-cased, with everything but a-z, 0-9 and CJK ideographs removed.
QString normalizeLyricText(const QString& text);
// The file name of a path without its last extension (a name that starts with its only dot keeps it).
QString lyricFileStem(const QString& path);
// The search keyword of a song: its title (else its file stem) and its artist.
QString buildLyricKeyword(const MusicListItem& entry, const QString& path);
// A result that surely is this song: same length within 5 s, and its title inside the song's file name.
bool isHighLyricMatch(const LyricSearchItem& result, qint64 durationMs, const QString& normalizedStem);

}  // namespace nas::music

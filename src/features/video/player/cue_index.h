#pragma once

#include "nas_core/api/models/video_playback.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace nas {

// A subtitle's cues, indexed for the two questions the player asks many times a second: which cues are active at a
// time, and which contain a search text. Cues may come in any order, overlap, start below zero or run long; what is
// active keeps the list's order, like the list itself.
class CueIndex {
public:
    static constexpr int kMaxSearchHits = 200;

    CueIndex() = default;
    explicit CueIndex(std::vector<VideoSubtitleCue> cues);

    bool isEmpty() const { return _cues.empty(); }
    const std::vector<VideoSubtitleCue>& cues() const { return _cues; }

    // The trimmed, non-empty texts of the cues with start <= ms < end, in list order, one per line.
    QString activeText(qint64 ms) const;
    // Positions (in list order) of the first kMaxSearchHits cues whose text contains `query` in any case;
    // none for a query of blanks.
    std::vector<int> search(const QString& query) const;

private:
    std::vector<VideoSubtitleCue> _cues;
    std::vector<int> _byStart;     // cue positions ordered by start
    std::vector<qint64> _maxEnd;   // the latest end among _byStart[0..i]
    QStringList _folded;           // each cue's text in lower case
};

}  // namespace nas

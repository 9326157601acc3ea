/*
 * Prepares a cue list once so that later lookups are cheap. The constructor builds an order by
 * start time, a running maximum of the ends and lower-case texts; `activeText()` uses the first
 * two and `search()` the last.
 */
#include "features/video/player/cue_index.h"

#include <algorithm>
#include <numeric>

namespace nas {

CueIndex::CueIndex(std::vector<VideoSubtitleCue> cues) : _cues(std::move(cues)) {
    _byStart.resize(_cues.size());
    std::iota(_byStart.begin(), _byStart.end(), 0);
    std::stable_sort(_byStart.begin(), _byStart.end(), [this](int a, int b) { return _cues[a].startMs < _cues[b].startMs; });
    _maxEnd.reserve(_cues.size());
    qint64 latest = std::numeric_limits<qint64>::min();
    // Ends need not rise with the starts: cues 0-10, 2-3 and 5-6 give 10, 10, 10, which tells a
    // lookup at 8 that an earlier cue still runs.
    for (int i : _byStart) _maxEnd.push_back(latest = std::max(latest, _cues[i].endMs));
    _folded.reserve(qsizetype(_cues.size()));
    for (const auto& cue : _cues) _folded.append(cue.text.toLower());
}

QString CueIndex::activeText(qint64 ms) const {
    // Cues starting after `ms` cannot be active; of the others, walk back only while some earlier cue still runs.
    const auto after = std::upper_bound(_byStart.begin(), _byStart.end(), ms, [this](qint64 t, int i) { return t < _cues[i].startMs; });
    std::vector<int> active;
    for (auto j = after - _byStart.begin() - 1; j >= 0 && _maxEnd[j] > ms; --j)
        if (_cues[_byStart[j]].endMs > ms) active.push_back(_byStart[j]);
    if (active.empty()) return {};
    // Found from the latest start backwards; sorting the positions restores list order.
    std::sort(active.begin(), active.end());
    QStringList lines;
    for (int i : active) {
        const QString text = _cues[i].text.trimmed();
        if (!text.isEmpty()) lines << text;
    }
    return lines.join(QLatin1Char('\n'));
}

std::vector<int> CueIndex::search(const QString& query) const {
    const QString folded = query.trimmed().toLower();
    std::vector<int> hits;
    if (folded.isEmpty()) return hits;
    for (qsizetype i = 0; i < _folded.size() && int(hits.size()) < kMaxSearchHits; ++i)
        if (_folded[i].contains(folded)) hits.push_back(int(i));
    return hits;
}

}  // namespace nas

/*
 * Turns lyrics with times inside their lines, such as "[00:10.00]One <00:10.50>two", into a model
 * with a time span per word, and works out how far a span is filled at a playback position.
 * tryParse() collects the text once per time tag, sorts by time, has assemble() cut each text at
 * its marks and then folds lines of equal time together. Text without a single word mark gives no
 * model.
 */
#include "features/music/player_views/lyrics/dynamic_lyric_parser.h"

#include <QEasingCurve>
#include <QPointF>
#include <QRegularExpression>

#include <algorithm>

namespace nas::music {
namespace {

const QRegularExpression& wordMark() {
    static const QRegularExpression re(QStringLiteral(R"(<(\d{1,}:\d{2})(?:\.(\d{1,3}))?>)"));
    return re;
}

LyricTime stamp(QStringView minutesAndSeconds, QStringView fraction) {
    const qsizetype colon = minutesAndSeconds.indexOf(QLatin1Char(':'));
    const QStringView minutes = colon < 0 ? minutesAndSeconds : minutesAndSeconds.left(colon);
    const QStringView seconds = colon < 0 ? QStringView() : minutesAndSeconds.mid(colon + 1);
    return lyricTimeOf(minutes, seconds, fraction);
}

struct TimedText {
    LyricTime time;
    QString text;
};

// Lines of one start time become one line: the first, with the second one's text as its translation.
std::vector<LyricLine> withTranslations(std::vector<LyricLine> lines) {
    std::vector<LyricLine> merged;
    for (size_t i = 0; i < lines.size();) {
        // Finds the end of the run that shares this start time, which works only on sorted lines.
        // Of three lines at 12 s the first is kept, the second becomes its translation and the
        // third is left out.
        size_t next = i + 1;
        while (next < lines.size() && lines[next].time == lines[i].time) ++next;
        LyricLine line = std::move(lines[i]);
        if (next - i >= 2) {
            const QString translation = lines[i + 1].text.trimmed();
            line.translation = translation.isEmpty() ? std::nullopt : std::optional<QString>(translation);
        }
        merged.push_back(std::move(line));
        i = next;
    }
    return merged;
}

}  // namespace

// Cuts a text at its marks, each of which ends one word and starts the next. With a start of 10 s,
// "One <00:10.50>two<00:11.00>" gives "One " from 10 to 10.5 s and "two" from 10.5 to 11 s; the
// line then ends at 11 s.
LyricLine MusicPlayCtrlFullScreenDynamicLyricParser::assemble(LyricTime time, const QString& text) {
    LyricLine line{time, std::nullopt, text, std::nullopt, std::nullopt};
    auto marks = wordMark().globalMatch(text);
    if (!marks.hasNext()) return line;
    qsizetype cursor = 0;
    LyricTime wordStart = time;
    QString output;
    std::vector<LyricWord> words;
    while (marks.hasNext()) {
        const QRegularExpressionMatch m = marks.next();
        const LyricTime markTime = stamp(m.capturedView(1), m.capturedView(2));
        // A mark at the very start, or right after another, has no text before it and only moves
        // the start of the next word.
        if (m.capturedStart() > cursor) {
            const QString piece = text.mid(cursor, m.capturedStart() - cursor);
            output += piece;
            words.push_back(LyricWord{piece, wordStart, markTime});
        }
        cursor = m.capturedEnd();
        wordStart = markTime;
    }
    if (cursor < text.size()) {
        const QString rest = text.mid(cursor);
        output += rest;
        // Text after the last mark has no known end, which leaves the line's end unset too.
        words.push_back(LyricWord{rest, wordStart, std::nullopt});
    }
    line.text = output;
    if (!words.empty()) {
        line.end = words.back().end;
        line.words = std::move(words);
    }
    return line;
}

std::optional<LyricModel> MusicPlayCtrlFullScreenDynamicLyricParser::tryParse(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    std::vector<TimedText> timed;
    bool anyMark = false;
    for (QString raw : text.split(lineBreak)) {
        while (!raw.isEmpty() && raw.back().isSpace()) raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty() || isLyricMetaLine(trimmed)) continue;
        // Leading white space stays: an indented line has no tag at its start and is dropped.
        const std::optional<LrcLine> line = LrcParser::extractLine(raw);
        if (!line) continue;
        anyMark = anyMark || line->text.contains(wordMark());
        for (const LyricTime time : line->times) timed.push_back(TimedText{time, line->text});
    }
    if (!anyMark) return std::nullopt;
    // The sort must be stable: lines of equal time keep their order in the text, and
    // withTranslations() takes the second as the translation.
    std::stable_sort(timed.begin(), timed.end(), [](const TimedText& a, const TimedText& b) { return a.time < b.time; });
    std::vector<LyricLine> lines;
    lines.reserve(timed.size());
    for (const TimedText& t : timed) lines.push_back(assemble(t.time, t.text));
    return LyricModel{withTranslations(std::move(lines))};
}

double resolveMusicPlayCtrlFullScreenDynamicLyricHighlightProgress(std::optional<LyricTime> end, std::optional<LyricTime> nextStart,
                                                                   LyricTime position, LyricTime start) {
    using std::chrono::milliseconds;
    // Without an end the span runs to the next start, or for 450 ms when that is missing as well.
    const LyricTime effectiveEnd = end ? *end : nextStart ? *nextStart : start + milliseconds(450);
    if (position < start) return 0;
    // A span that ends at or before its start thus jumps from 0 to 1 and never reaches the
    // division below.
    if (start >= effectiveEnd || position >= effectiveEnd) return 1;
    const auto ms = [](LyricTime t) { return double(std::chrono::duration_cast<milliseconds>(t).count()); };
    const double span = ms(effectiveEnd) - ms(start);
    const double t = span <= 0 ? 1.0 : std::clamp((ms(position) - ms(start)) / span, 0.0, 1.0);
    static const QEasingCurve easeOut = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return curve;
    }();
    // From 1000 to 1400 ms, position 1200 gives t = 0.5; the curve starts fast and slows down, so
    // more than half is filled by then.
    return easeOut.valueForProgress(t);
}

}  // namespace nas::music

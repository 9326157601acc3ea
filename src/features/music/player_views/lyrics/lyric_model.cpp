/*
 * Turns line-timed lyric text into a LyricModel. parse splits the text, skips blank and meta
 * lines, lets extractLine peel off the leading time tags and adds one LyricLine per tag. Sorting
 * comes next, as repeated lines belong at distant times, and only then can a line take its end
 * from its successor.
 */
#include "features/music/player_views/lyrics/lyric_model.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace nas::music {
namespace {

QString secondsText(LyricTime time) { return QString::number(double(time.count()) / 1e6, 'f', 3) + QLatin1Char('s'); }

// Digits read with saturation at `cap`; anything but ASCII digits gives 0.
qint64 boundedNumber(QStringView digits, qint64 cap) {
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
        // Clamping after each digit keeps value * 10 small, so a digit run of any length cannot
        // overflow.
        value = std::min(cap, value * 10 + (c.unicode() - '0'));
    }
    return value;
}

const QRegularExpression& timeTag() {
    static const QRegularExpression re(QStringLiteral(R"(\[(\d{1,3}):(\d{2})(?:[.:](\d{1,3}))?\])"));
    return re;
}

}  // namespace

QString LyricWord::debugText() const {
    return QStringLiteral("LyricWord(\"%1\" %2 -> %3)").arg(text, secondsText(start), end ? secondsText(*end) : QStringLiteral("?"));
}

QString LyricLine::debugText() const { return QStringLiteral("LyricLine(%1 \"%2\")").arg(secondsText(time), text); }

QString LyricModel::debugText() const { return QStringLiteral("LyricModel(%1 lines)").arg(lines.size()); }

QString LrcLine::debugText() const {
    QStringList times;
    for (const LyricTime t : this->times) times << secondsText(t);
    return QStringLiteral("LrcLine([%1] \"%2\")").arg(times.join(QStringLiteral(", ")), text);
}

LyricTime lyricTimeOf(QStringView minutes, QStringView seconds, QStringView fraction) {
    QString millis = fraction.isEmpty() ? QStringLiteral("0") : fraction.toString();
    while (millis.size() < 3) millis.append(QLatin1Char('0'));
    const qint64 m = boundedNumber(minutes, kLyricMaxMinutes);
    const qint64 s = boundedNumber(seconds, 99);
    const qint64 f = boundedNumber(millis, 999);
    return LyricTime(m * 60'000'000 + s * 1'000'000 + f * 1'000);
}

bool isLyricMetaLine(const QString& trimmedLine) {
    // The first character after the bracket must not be a digit, which lets [00:12.00] through as
    // a lyric line while [ar:x] is caught. The line must also end with a closing bracket.
    static const QRegularExpression meta(QStringLiteral(R"(^\[(\D[^:]*):(.*?)\]\s*$)"));
    return meta.match(trimmedLine).hasMatch();
}

void sortLyricLinesByTime(std::vector<LyricLine>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const LyricLine& a, const LyricLine& b) { return a.time < b.time; });
}

std::optional<LrcLine> LrcParser::extractLine(const QString& line) {
    LrcLine out;
    qsizetype cursor = 0;
    auto it = timeTag().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Only tags that follow each other without a gap count as the head.
        // "[00:01.00][00:05.00]la [00:09.00]" gives two times, and the third tag stays in the
        // text.
        if (m.capturedStart() != cursor) break;
        out.times.push_back(lyricTimeOf(m.capturedView(1), m.capturedView(2), m.capturedView(3)));
        cursor = m.capturedEnd();
    }
    if (out.times.empty()) return std::nullopt;
    out.text = line.mid(cursor).trimmed();
    return out;
}

LyricModel LrcParser::parse(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    LyricModel model;
    for (const QString& raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || isLyricMetaLine(line)) continue;
        const std::optional<LrcLine> timed = extractLine(line);
        if (!timed) continue;
        for (const LyricTime time : timed->times) model.lines.push_back(LyricLine{time, std::nullopt, timed->text, std::nullopt, std::nullopt});
    }
    sortLyricLinesByTime(model.lines);
    // Needs the sorted order. The last line keeps no end, and lines of equal start get an empty
    // span except for the last of them: starts of 1 s, 1 s and 4 s give ends of 1 s, 4 s and none.
    for (size_t i = 0; i + 1 < model.lines.size(); ++i)
        if (!model.lines[i].end) model.lines[i].end = model.lines[i + 1].time;
    return model;
}

}  // namespace nas::music

/*
 * Turns the bytes of a connection into one finished HTTP answer or one fault. feed appends to
 * _pending, and run moves the state on as far as those bytes allow: parseHead until a final status
 * line and its headers are in, then readBody by the framing they chose. What cannot be used yet
 * stays in _pending for the next feed. Complete and Failed are final: both empty _pending, and
 * later calls of feed and endOfStream change nothing. The parsing helpers work on views into
 * _pending, so a view must not be used once those bytes are removed.
 */
#include "core/http_answer_parser.h"

#include <QList>

#include <algorithm>

namespace nas {
namespace {

// Bounds a size or trailer line whose newline has not come yet. The body limit counts only chunk
// data, so without this _pending could grow without end.
constexpr qsizetype kMaxChunkLine = 4096;

// Returns a view of the same bytes, not a copy. Dropping a trailing CR is what makes CRLF and bare
// LF lines look alike to the callers.
QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t')) text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.chop(1);
    return text;
}

bool sameName(QByteArrayView a, const char* b) { return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0; }

// A whole decimal number of at most 18 digits, or -1.
qint64 decimal(QByteArrayView text) {
    // Eighteen nines are below the qint64 maximum of about 9.22e18, so the loop cannot overflow.
    // Signs, spaces and lists fail as well: "10, 10" gives -1.
    if (text.isEmpty() || text.size() > 18) return -1;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A chunk size: hexadecimal digits of at most 15 places, extensions after ';' ignored; -1 when malformed.
qint64 chunkSize(QByteArrayView line) {
    if (const qsizetype semi = line.indexOf(';'); semi >= 0) line = line.first(semi);
    line = trimmed(line);
    // Fifteen hexadecimal digits reach at most 2^60 - 1, which leaves room to add the body's size
    // later. "1A;x=1" is cut to "1A" and gives 1 * 16 + 10 = 26.
    if (line.isEmpty() || line.size() > 15) return -1;
    qint64 value = 0;
    for (char c : line) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

void HttpAnswerParser::feed(QByteArrayView bytes) {
    if (_state == State::Complete || _state == State::Failed || bytes.isEmpty()) return;
    _pending.append(bytes.data(), bytes.size());
    run();
}

void HttpAnswerParser::endOfStream() {
    if (_state == State::Complete || _state == State::Failed) return;
    // A length or chunks tell where the body ends, so a close before that point is a truncation.
    if (_state == State::Body && _framing == Framing::UntilClose) {
        complete();
        return;
    }
    fail(Fault::Truncated, _state == State::Head ? QStringLiteral("the connection closed before the answer was complete")
                                                 : QStringLiteral("the connection closed in the middle of the answer body"));
}

void HttpAnswerParser::run() {
    while (_state == State::Head) {
        if (!parseHead()) break;
    }
    // Runs in the same call as the head, because the first bytes of the body may have arrived with
    // it.
    if (_state == State::Body) readBody();
}

// Returns true only when an interim answer was taken off and the next head should be tried at
// once. False stands for waiting, failure and a finished head alike; run tells them apart by
// _state.
bool HttpAnswerParser::parseHead() {
    // The head ends at the first empty line; lines end in CRLF or a bare LF.
    qsizetype lineStart = _headScan;  // lines before it were read already and are not empty
    qsizetype end = -1;
    for (qsizetype nl = _pending.indexOf('\n', lineStart); nl >= 0; nl = _pending.indexOf('\n', lineStart)) {
        const QByteArrayView line = trimmed(QByteArrayView(_pending).sliced(lineStart, nl - lineStart));
        lineStart = nl + 1;
        if (line.isEmpty()) {
            end = lineStart;
            break;
        }
        if (lineStart > kMaxHeadBytes) break;
    }
    if (end < 0) {
        // Remembers the start of the unfinished line, so that a head arriving in small pieces is
        // not searched from its beginning each time.
        _headScan = lineStart;
        if (_pending.size() > kMaxHeadBytes) return fail(Fault::Malformed, QStringLiteral("the answer head is longer than 64 KiB"));
        return false;
    }
    _headScan = 0;
    const QByteArrayView head = QByteArrayView(_pending).first(end);
    const qsizetype firstEnd = head.indexOf('\n');
    const QByteArrayView statusLine = trimmed(head.first(firstEnd));
    // "HTTP/1.1 200 OK"
    if (statusLine.size() < 12 || !statusLine.startsWith("HTTP/1.") || statusLine[8] != ' ' || (statusLine.size() > 12 && statusLine[12] != ' '))
        return fail(Fault::Malformed, QStringLiteral("the answer does not start with an HTTP/1.x status line"));
    // "HTTP/1.1" fills offsets 0 to 7, the space is at 8 and the digits are at 9 to 11. Offset 12
    // must be a space if it exists, so "HTTP/1.1 2000" was refused above.
    const qint64 status = decimal(statusLine.sliced(9, 3));
    if (status < 100 || status > 599) return fail(Fault::Malformed, QStringLiteral("the answer's status is not a number from 100 to 599"));
    // Set afresh for each head, so that the headers of an interim answer cannot frame the real
    // one.
    _framing = Framing::UntilClose;
    _remaining = 0;
    if (!readHeaderFields(head.sliced(firstEnd + 1))) return false;
    // head and statusLine point into these bytes and are invalid from here on; status was already
    // copied out as a number.
    _pending.remove(0, end);
    _status = status;
    if (status == 101) return fail(Fault::Malformed, QStringLiteral("the server switched protocols, which was not asked for"));
    if (status < 200) {  // an interim answer; the real one follows
        _status = 0;
        return true;
    }
    // 204 and 304 carry no body whatever their headers declare, so waiting for one would hold up a
    // finished answer.
    if (status == 204 || status == 304 || (_framing == Framing::Length && _remaining == 0)) {
        complete();
        return false;
    }
    if (_framing == Framing::Length && _remaining > _maxBody)
        return fail(Fault::TooLarge, QStringLiteral("the answer declares %1 bytes").arg(_remaining));
    _state = State::Body;
    return false;
}

bool HttpAnswerParser::readHeaderFields(QByteArrayView fields) {
    qint64 length = -1;
    bool chunked = false, coded = false;
    for (qsizetype start = 0; start < fields.size();) {
        qsizetype nl = fields.indexOf('\n', start);
        if (nl < 0) nl = fields.size();
        const QByteArrayView line = trimmed(fields.sliced(start, nl - start));
        start = nl + 1;
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.first(colon).contains(' ') || line.first(colon).contains('\t'))
            return fail(Fault::Malformed, QStringLiteral("the answer has a malformed header line"));
        const QByteArrayView name = line.first(colon);
        const QByteArrayView value = trimmed(line.sliced(colon + 1));
        if (sameName(name, "content-length")) {
            const qint64 declared = decimal(value);
            // A repeated length is accepted when it agrees: 5 and 5 pass, 5 and 6 fail, because
            // the end of the body would be ambiguous.
            if (declared < 0 || (length >= 0 && declared != length))
                return fail(Fault::Malformed, QStringLiteral("the answer's Content-Length is not one whole number"));
            length = declared;
        } else if (sameName(name, "transfer-encoding")) {
            coded = true;
            // The last coding decides: "gzip, chunked" is framed by chunks, "chunked, gzip" runs
            // until the close.
            const qsizetype comma = value.lastIndexOf(',');
            chunked = sameName(trimmed(comma < 0 ? value : value.sliced(comma + 1)), "chunked");
        }
    }
    // A transfer coding overrides a length; a coding other than chunked runs to the end of the connection.
    if (coded) _framing = chunked ? Framing::Chunked : Framing::UntilClose;
    else if (length >= 0) {
        _framing = Framing::Length;
        _remaining = length;
    }
    _chunkStep = ChunkStep::Size;
    return true;
}

// count must not exceed what _pending holds. The limit is tested before anything is appended, so
// _body never grows past _maxBody.
bool HttpAnswerParser::takeBody(qint64 count) {
    if (_body.size() + count > _maxBody) return fail(Fault::TooLarge, QStringLiteral("the answer is longer than %1 bytes").arg(_maxBody));
    _body.append(_pending.constData(), count);
    _pending.remove(0, count);
    return true;
}

void HttpAnswerParser::readBody() {
    switch (_framing) {
    case Framing::Length: {
        const qint64 n = std::min<qint64>(_remaining, _pending.size());
        if (!takeBody(n)) return;
        _remaining -= n;
        if (_remaining == 0) complete();
        return;
    }
    // Leaves the state at Body; endOfStream is what completes this framing.
    case Framing::UntilClose: takeBody(_pending.size()); return;
    case Framing::Chunked: readChunked(); return;
    case Framing::None: complete(); return;
    }
}

// Steps through the chunks as far as the bytes reach. For "4\r\nWiki\r\n0\r\n\r\n" the size 4
// leads to Data, "Wiki" to DataEnd, the empty line back to Size, the size 0 to Trailer, and the
// last empty line completes the answer.
void HttpAnswerParser::readChunked() {
    qsizetype at = 0;  // consumed from _pending; removed once at the end
    const auto nextLine = [&](QByteArrayView& line) {
        const qsizetype nl = _pending.indexOf('\n', at);
        // at stays at the start of the partial line, so the line is read whole once its newline
        // arrives.
        if (nl < 0) {
            if (_pending.size() - at > kMaxChunkLine) fail(Fault::Malformed, QStringLiteral("the answer has a malformed chunk"));
            return false;
        }
        line = trimmed(QByteArrayView(_pending).sliced(at, nl - at));
        at = nl + 1;
        return true;
    };
    while (_state == State::Body) {
        QByteArrayView line;
        if (_chunkStep == ChunkStep::Data) {
            const qint64 n = std::min<qint64>(_remaining, _pending.size() - at);
            if (_body.size() + n > _maxBody) {
                fail(Fault::TooLarge, QStringLiteral("the answer is longer than %1 bytes").arg(_maxBody));
                break;
            }
            _body.append(_pending.constData() + at, n);
            at += n;
            _remaining -= n;
            // Data still missing means that _pending is used up; _remaining carries the rest over
            // to the next feed.
            if (_remaining > 0) break;
            _chunkStep = ChunkStep::DataEnd;
        } else if (!nextLine(line)) {
            break;
        } else if (_chunkStep == ChunkStep::Size) {
            // The size is checked against the limit before any of the chunk's data is taken in.
            _remaining = chunkSize(line);
            if (_remaining < 0) fail(Fault::Malformed, QStringLiteral("the answer has a malformed chunk size"));
            else if (_body.size() + _remaining > _maxBody) fail(Fault::TooLarge, QStringLiteral("the answer is longer than %1 bytes").arg(_maxBody));
            else _chunkStep = _remaining == 0 ? ChunkStep::Trailer : ChunkStep::Data;
        } else if (_chunkStep == ChunkStep::DataEnd) {
            if (!line.isEmpty()) fail(Fault::Malformed, QStringLiteral("a chunk of the answer is longer than it said"));
            _chunkStep = ChunkStep::Size;
        } else if (line.isEmpty()) {  // the end of the trailer
            complete();
        }
    }
    // fail and complete have already emptied _pending while at still counts the old bytes, hence
    // the upper bound.
    _pending.remove(0, std::min<qsizetype>(at, _pending.size()));
}

// Returns false so that callers can leave with "return fail(...)". A partial body is dropped, so
// it cannot be taken for an answer.
bool HttpAnswerParser::fail(Fault fault, QString text) {
    _state = State::Failed;
    _fault = fault;
    _faultText = std::move(text);
    _pending.clear();
    _body.clear();
    return false;
}

// _body is kept for the public takeBody to hand out.
void HttpAnswerParser::complete() {
    _state = State::Complete;
    _pending.clear();
}

}  // namespace nas

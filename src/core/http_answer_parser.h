#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace nas {

// Reads one HTTP/1.1 answer from the bytes of a connection, in whatever pieces they arrive: the status line and
// headers, then a body framed by Content-Length, by chunked transfer coding, or by the end of the connection.
// Interim answers (100 Continue and the like) are skipped. The body is held in memory up to a limit; an answer
// that declares or delivers more fails as soon as that shows, and so does a head above 64 KiB.
class HttpAnswerParser {
public:
    static constexpr qint64 kMaxHeadBytes = 64 * 1024;

    enum class State { Head, Body, Complete, Failed };
    enum class Fault { None, Malformed, TooLarge, Truncated };

    explicit HttpAnswerParser(qint64 maxBodyBytes) : _maxBody(maxBodyBytes) {}

    // The next bytes of the stream. Bytes after a complete answer are ignored.
    void feed(QByteArrayView bytes);
    // The peer closed the connection: completes a body that runs to the end, fails any other unfinished answer.
    void endOfStream();

    State state() const { return _state; }
    bool headSeen() const { return _state != State::Head && _status != 0; }
    Fault fault() const { return _fault; }
    const QString& faultText() const { return _faultText; }
    qint64 status() const { return _status; }
    // The body once the answer is complete.
    QByteArray takeBody() { return std::move(_body); }

private:
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    void run();
    bool parseHead();
    bool readHeaderFields(QByteArrayView fields);
    void readBody();
    void readChunked();
    bool takeBody(qint64 count);
    bool fail(Fault fault, QString text);
    void complete();

    const qint64 _maxBody;
    State _state = State::Head;
    Fault _fault = Fault::None;
    QString _faultText;
    qint64 _status = 0;
    Framing _framing = Framing::None;
    qint64 _remaining = 0;  // of the declared length, or of the current chunk
    ChunkStep _chunkStep = ChunkStep::Size;
    QByteArray _pending;  // received and not yet consumed
    qsizetype _headScan = 0;  // where the search for the end of the head goes on
    QByteArray _body;
};

}  // namespace nas

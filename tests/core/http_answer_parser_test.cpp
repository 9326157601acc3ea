#include "core/http_answer_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace nas {
namespace {

using State = HttpAnswerParser::State;
using Fault = HttpAnswerParser::Fault;

struct Case {
    const char* name;
    std::string stream;
    bool closeAfter = false;  // the peer closes the connection after the stream
    qint64 maxBody = 1024;
    State state = State::Complete;
    Fault fault = Fault::None;
    qint64 status = 200;
    std::string body;
};

std::string head(const std::string& fields) { return "HTTP/1.1 200 OK\r\n" + fields + "\r\n"; }

const Case kCases[] = {
    {.name = "length", .stream = head("Content-Length: 5\r\n") + "hello" + "ignored", .body = "hello"},
    {.name = "length, bare line feeds", .stream = "HTTP/1.1 201 Created\ncontent-length: 2\n\nok", .status = 201, .body = "ok"},
    {.name = "length not yet all there", .stream = head("Content-Length: 6\r\n") + "hello", .state = State::Body},
    {.name = "chunked with extension and trailer",
     .stream = head("Transfer-Encoding: chunked\r\n") + "3;x=y\r\nabc\r\nA\r\n0123456789\r\n0\r\nX-Sum: 1\r\n\r\n",
     .body = "abc0123456789"},
    {.name = "chunked overrides length", .stream = head("Content-Length: 99\r\nTransfer-Encoding: gzip, chunked\r\n") + "2\r\nhi\r\n0\r\n\r\n", .body = "hi"},
    {.name = "chunked without its last chunk", .stream = head("Transfer-Encoding: chunked\r\n") + "2\r\nhi\r\n", .state = State::Body},
    {.name = "until close", .stream = head("") + "all of it", .closeAfter = true, .body = "all of it"},
    {.name = "until close, still open", .stream = head("") + "some", .state = State::Body},
    {.name = "interim answer skipped", .stream = "HTTP/1.1 100 Continue\r\n\r\n" + head("Content-Length: 1\r\n") + "x", .body = "x"},
    {.name = "no content", .stream = "HTTP/1.1 204 No Content\r\nContent-Length: 7\r\n\r\n", .status = 204},
    {.name = "error status is an answer", .stream = "HTTP/1.0 507 Full\r\nContent-Length: 2\r\n\r\n{}", .status = 507, .body = "{}"},
    {.name = "no body", .stream = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},

    {.name = "declared length over the limit", .stream = head("Content-Length: 1025\r\n"), .state = State::Failed, .fault = Fault::TooLarge},
    {.name = "chunks over the limit", .stream = head("Transfer-Encoding: chunked\r\n") + "200\r\n" + std::string(512, 'a') + "\r\n201\r\n",
     .state = State::Failed, .fault = Fault::TooLarge},
    {.name = "until close over the limit", .stream = head("") + std::string(1025, 'a'), .state = State::Failed, .fault = Fault::TooLarge},
    {.name = "not http", .stream = "SSH-2.0-server\r\n\r\n", .state = State::Failed, .fault = Fault::Malformed},
    {.name = "status not a number", .stream = "HTTP/1.1 2x0 OK\r\n\r\n", .state = State::Failed, .fault = Fault::Malformed},
    {.name = "two different lengths", .stream = head("Content-Length: 2\r\nContent-Length: 3\r\n") + "abc", .state = State::Failed, .fault = Fault::Malformed},
    {.name = "length not a number", .stream = head("Content-Length: -1\r\n"), .state = State::Failed, .fault = Fault::Malformed},
    {.name = "header line without colon", .stream = head("Broken\r\n"), .state = State::Failed, .fault = Fault::Malformed},
    {.name = "chunk size not hexadecimal", .stream = head("Transfer-Encoding: chunked\r\n") + "zz\r\n", .state = State::Failed, .fault = Fault::Malformed},
    {.name = "chunk longer than it said", .stream = head("Transfer-Encoding: chunked\r\n") + "2\r\nabc\r\n", .state = State::Failed, .fault = Fault::Malformed},
    {.name = "switching protocols", .stream = "HTTP/1.1 101 Switching Protocols\r\n\r\n", .state = State::Failed, .fault = Fault::Malformed},
    {.name = "head without end", .stream = "HTTP/1.1 200 OK\r\nX: " + std::string(70 * 1024, 'a'), .state = State::Failed, .fault = Fault::Malformed},
    {.name = "closed inside the head", .stream = "HTTP/1.1 200 OK\r\nContent-", .closeAfter = true, .state = State::Failed, .fault = Fault::Truncated},
    {.name = "closed inside a length body", .stream = head("Content-Length: 9\r\n") + "abc", .closeAfter = true, .state = State::Failed,
     .fault = Fault::Truncated},
    {.name = "closed inside chunks", .stream = head("Transfer-Encoding: chunked\r\n") + "9\r\nabc", .closeAfter = true, .state = State::Failed,
     .fault = Fault::Truncated},
    {.name = "closed before anything", .stream = "", .closeAfter = true, .state = State::Failed, .fault = Fault::Truncated, .status = 0},
};

// Every case fed whole, in odd pieces and a byte at a time: the answer must not depend on how the bytes arrive.
TEST(HttpAnswerParser, FramesTheAnswerWhateverPiecesItArrivesIn) {
    for (const Case& c : kCases) {
        for (qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(1) << 20}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            HttpAnswerParser parser(c.maxBody);
            for (qsizetype at = 0; at < qsizetype(c.stream.size()); at += piece)
                parser.feed(QByteArrayView(c.stream).sliced(at, std::min<qsizetype>(piece, qsizetype(c.stream.size()) - at)));
            if (c.closeAfter) parser.endOfStream();
            ASSERT_EQ(parser.state(), c.state) << parser.faultText().toStdString();
            EXPECT_EQ(parser.fault(), c.fault);
            if (c.state == State::Failed) {
                EXPECT_FALSE(parser.faultText().isEmpty());
                continue;
            }
            EXPECT_EQ(parser.status(), c.status);
            if (c.state == State::Complete) {
                EXPECT_EQ(parser.takeBody().toStdString(), c.body);
            }
        }
    }
}

TEST(HttpAnswerParser, ALargeBodyIsReadWhole) {
    const std::string body(3 * 1024 * 1024 + 17, 'b');
    HttpAnswerParser parser(body.size());
    const std::string stream = head("Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
    for (std::size_t at = 0; at < stream.size(); at += 64 * 1024) parser.feed(QByteArrayView(stream).sliced(qsizetype(at), std::min<qsizetype>(64 * 1024, qsizetype(stream.size() - at))));
    ASSERT_EQ(parser.state(), State::Complete);
    EXPECT_EQ(parser.takeBody().size(), qsizetype(body.size()));
}

}  // namespace
}  // namespace nas

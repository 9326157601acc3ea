#include "core/terminal/terminal_data_frame.h"

#include <QStringView>

namespace nas {
namespace {

// The value of four hexadecimal digits, or -1.
int hexValue(QStringView digits) {
    int value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const int digit = u >= u'0' && u <= u'9' ? u - u'0' : u >= u'a' && u <= u'f' ? u - u'a' + 10 : u >= u'A' && u <= u'F' ? u - u'A' + 10 : -1;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Characters that end a plain run inside a JSON string: the quote, the backslash, controls (not allowed there) and
// surrogates (left to the parser, which checks their pairing).
bool endsRun(QChar c) {
    const char16_t u = c.unicode();
    return u == u'"' || u == u'\\' || u < 0x20 || c.isSurrogate();
}

}  // namespace

std::optional<QString> terminalDataText(const QString& frame) {
    static constexpr QLatin1StringView head(R"({"type":"data","data":")");
    static constexpr QLatin1StringView tail(R"("})");
    if (frame.size() < head.size() + tail.size() || !frame.startsWith(head) || !frame.endsWith(tail)) return std::nullopt;
    const QStringView body = QStringView(frame).sliced(head.size(), frame.size() - head.size() - tail.size());
    QString text;
    text.reserve(body.size());
    qsizetype i = 0;
    while (i < body.size()) {
        const qsizetype runStart = i;
        while (i < body.size() && !endsRun(body[i])) ++i;
        text.append(body.sliced(runStart, i - runStart));
        if (i == body.size()) break;
        // A quote before the end, a control or a surrogate: not the usual form.
        if (body[i] != QLatin1Char('\\') || i + 1 == body.size()) return std::nullopt;
        const char16_t escaped = body[i + 1].unicode();
        i += 2;
        switch (escaped) {
        case u'"': text += QLatin1Char('"'); break;
        case u'\\': text += QLatin1Char('\\'); break;
        case u'/': text += QLatin1Char('/'); break;
        case u'b': text += QLatin1Char('\b'); break;
        case u'f': text += QLatin1Char('\f'); break;
        case u'n': text += QLatin1Char('\n'); break;
        case u'r': text += QLatin1Char('\r'); break;
        case u't': text += QLatin1Char('\t'); break;
        case u'u': {
            const int code = i + 4 <= body.size() ? hexValue(body.sliced(i, 4)) : -1;
            if (code < 0 || QChar::isSurrogate(char32_t(code))) return std::nullopt;
            text += QChar(char16_t(code));
            i += 4;
            break;
        }
        default: return std::nullopt;
        }
    }
    return text;
}

}  // namespace nas

#include "core/display_labels.h"
#include "core/stored_failure_text.h"

#include "core/chunked_upload.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/failure_kinds.h"
#include "nas_core/i18n.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include <utility>
#include <vector>

namespace nas {
namespace {

bool chinese() { return I18n::instance().locale().startsWith(QLatin1String("zh")); }

QString pick(const QString& raw, const char* chineseText) { return chinese() ? QString::fromUtf8(chineseText) : raw; }

// Order matters: longer texts come before the shorter ones they contain.
const std::vector<std::pair<QString, QString>>& knownErrors() {
    static const std::vector<std::pair<QString, QString>> table = [] {
        const std::pair<const char*, const char*> rows[] = {
            {"source offline", "来源离线，暂时无法播放"},
            {"source file missing", "源文件不存在"},
            {"transmission url not configured", "未配置 Transmission 地址"},
            {"transmission not configured", "未配置 Transmission"},
            {"torrent url required", "缺少种子链接"},
            {"no candidate", "没有符合条件的结果"},
            {"the name is taken", "该名称已被占用"},
            {"bad credentials", "账号或密码错误"},
            {"totp code required", "请输入两步验证码"},
            {"invalid code", "验证码无效"},
            {"username exists", "用户名已存在"},
            {"unknown voice", "未知音色"},
            {"preview not generated", "预览未生成"},
            {"ai_unavailable", "AI 服务不可用"},
            {"quality_unknown", "画质未知"},
            {"quality_too_low", "画质低于要求"},
            {"hdr_too_low", "HDR 规格低于要求"},
            {"audio_missing", "缺少所需音轨"},
            {"size_exceeded", "文件体积超出限制"},
            {"seeders_too_low", "做种数不足"},
            {"season_mismatch", "季数不匹配"},
            {"title_mismatch", "标题不匹配"},
            {"excluded", "已被排除规则过滤"},
            {"not found", "未找到"},
            {"forbidden", "没有权限"},
            {"unauthorized", "登录已失效，请重新登录"},
            {"internal server error", "服务内部错误"},
            {"network unreachable", "网络不可达"},
            {"connection refused", "连接被拒绝"},
            {"timed out", "请求超时"},
            {"timeout", "请求超时"},
        };
        std::vector<std::pair<QString, QString>> t;
        for (const auto& [en, zh] : rows) t.emplace_back(QString::fromUtf8(en), QString::fromUtf8(zh));
        return t;
    }();
    return table;
}

struct LabelRow {
    std::initializer_list<const char*> words;
    const char* chinese;
    // The English label, where the server's word is a key rather than English for people.
    const char* english = nullptr;
};

QString label(const QString& value, std::initializer_list<LabelRow> rows) {
    const QString key = value.trimmed().toLower();
    for (const auto& row : rows)
        for (const char* w : row.words)
            if (key == QLatin1String(w)) return pick(row.english ? QString::fromUtf8(row.english) : value, row.chinese);
    return value;
}

// A server text about a field whose rule the client knows, in the interface's language.
std::optional<QString> knownFieldError(const QString& text) {
    static const QRegularExpression portRange(QStringLiteral("^\\S+ must be a port from (\\d+) to (\\d+)$"));
    if (const QRegularExpressionMatch m = portRange.match(text); m.hasMatch())
        return tr(QStringLiteral("error.portRange"), {{QStringLiteral("from"), m.captured(1)}, {QStringLiteral("to"), m.captured(2)}});
    // A number's range, for the server's settings the client shows by name.
    static const QRegularExpression numberRange(QStringLiteral("^(\\w+) must be from (\\d+) to (\\d+)$"));
    static const QHash<QString, QString> fieldLabels{{QStringLiteral("apiConcurrency"), QStringLiteral("settings.concurrency")}};
    if (const QRegularExpressionMatch m = numberRange.match(text); m.hasMatch() && fieldLabels.contains(m.captured(1)))
        return tr(QStringLiteral("error.fieldRange"), {{QStringLiteral("field"), tr(fieldLabels.value(m.captured(1)))},
                                                       {QStringLiteral("from"), m.captured(2)}, {QStringLiteral("to"), m.captured(3)}});
    return std::nullopt;
}

// A server text the client knows, in the interface's language: a field's rule, or (in Chinese) a known text.
std::optional<QString> knownServerText(const QString& words) {
    if (const std::optional<QString> worded = knownFieldError(words)) return worded;
    if (!chinese()) return std::nullopt;
    const QString lower = words.toLower();
    for (const auto& [en, zh] : knownErrors())
        if (lower == en) return zh;
    for (const auto& [en, zh] : knownErrors())
        if (lower.contains(en)) return zh;
    return std::nullopt;
}

// The most of the server's words a message shows (a stack trace or a page of text goes to the log only).
constexpr int kServerWordsShown = 300;

// The server's words on one line, cut where they run long: at a space where there is one in the second half, so
// that a word (a token a caller masks afterwards) is not cut in two.
QString shownServerWords(const QString& words) {
    const QString line = words.simplified();
    if (line.size() <= kServerWordsShown) return line;
    const qsizetype space = line.lastIndexOf(u' ', kServerWordsShown - 1);
    const qsizetype end = space > kServerWordsShown / 2 ? space : kServerWordsShown - 1;
    return line.left(end).trimmed() + QChar(0x2026);
}

// Whether an error answer carried words of the server's own: not an empty body, not our "HTTP <status>" stand-in
// and not a web page (a proxy's or a web server's HTML error page).
bool serverGaveMessage(const ApiError& error) {
    const QString message = error.errorMessage().trimmed();
    return !message.isEmpty() && message != QStringLiteral("HTTP %1").arg(error.status()) && !message.startsWith('<');
}

QString statusLabel(qint64 status) {
    return tr(status >= 500 ? QStringLiteral("error.server") : QStringLiteral("error.refused"),
              {{QStringLiteral("status"), QString::number(status)}});
}

// The server's words about a failure as the user reads them: a text the client knows in the interface's language,
// else the client's sentence (from the answer's status where there is one) and then the words marked as the server's.
QString wordedServerFailure(const QString& words, std::optional<qint64> status) {
    if (const std::optional<QString> known = knownServerText(words)) return *known;
    const QString sentence = status ? statusLabel(*status) : tr(QStringLiteral("error.serverDeclined"));
    return afterSentence(sentence, serverSaid(words));
}

// Whether `text` begins with the label `key` whatever fills its places.
bool startsWithLabel(const QString& text, const QString& key, std::initializer_list<const char*> places) {
    static const QString hole = QStringLiteral("\x01");
    TrParams params;
    for (const char* place : places) params.add(QString::fromLatin1(place), hole);
    QStringList parts = tr(key, params).split(hole);
    for (QString& part : parts) part = QRegularExpression::escape(part);
    return QRegularExpression(QStringLiteral("^") + parts.join(QStringLiteral(".+?"))).match(text).hasMatch();
}

// Whether a text is already a failure as the client words it: a layer that kept the worded text (a service's answer)
// hands it on, and its words are not the server's a second time.
bool wordedByTheClient(const QString& text) {
    const QString marker = tr(QStringLiteral("error.serverSaid"), {{QStringLiteral("words"), QString()}}).trimmed();
    if (!marker.isEmpty() && text.contains(marker)) return true;
    if (startsWithLabel(text, QStringLiteral("error.server"), {"status"}) || startsWithLabel(text, QStringLiteral("error.refused"), {"status"}) ||
        startsWithLabel(text, QStringLiteral("error.portRange"), {"from", "to"}) ||
        startsWithLabel(text, QStringLiteral("error.fieldRange"), {"field", "from", "to"}))
        return true;
    for (const char* key : {"error.serverDeclined", "error.cannotConnect", "error.timeout", "error.connectionLost", "error.network",
                            "error.badAnswer", "error.localFile", "error.notSignedIn", "error.unexpected"})
        if (text.startsWith(tr(QString::fromLatin1(key)))) return true;
    return std::any_of(knownErrors().begin(), knownErrors().end(), [&text](const auto& row) { return row.second == text; });
}

QString transportLabel(TransportError::Kind kind) {
    switch (kind) {
    case TransportError::Kind::ConnectionFailed: return tr(QStringLiteral("error.cannotConnect"));
    case TransportError::Kind::HeadTimeout:
    case TransportError::Kind::BodyTimeout: return tr(QStringLiteral("error.timeout"));
    case TransportError::Kind::BrokenStream: return tr(QStringLiteral("error.connectionLost"));
    case TransportError::Kind::BodyTooLarge:
    case TransportError::Kind::Other: break;
    }
    return tr(QStringLiteral("error.network"));
}

// The label of a failure's debug form that never reached a server's words ("TransportError: cannot connect to
// http://…: Connection refused"): what happened, without our wording of where and how.
std::optional<QString> debugFormLabel(const QString& text) {
    static const QRegularExpression debugKind(QStringLiteral("^(TransportError|FormatError|RecordTypeError|LocalFileError|NotSignedInError)(:\\s*|$)"));
    const QRegularExpressionMatch match = debugKind.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QString kind = match.captured(1);
    if (kind == QLatin1String("LocalFileError")) return tr(QStringLiteral("error.localFile"));
    if (kind == QLatin1String("NotSignedInError")) return tr(QStringLiteral("error.notSignedIn"));
    if (kind != QLatin1String("TransportError")) return tr(QStringLiteral("error.badAnswer"));
    const QString detail = text.mid(match.capturedLength());
    if (detail.startsWith(QLatin1String("cannot connect"))) return transportLabel(TransportError::Kind::ConnectionFailed);
    if (detail.startsWith(QLatin1String("no answer")) || detail.startsWith(QLatin1String("answer body"))) return transportLabel(TransportError::Kind::HeadTimeout);
    if (detail.startsWith(QLatin1String("connection to"))) return transportLabel(TransportError::Kind::BrokenStream);
    return transportLabel(TransportError::Kind::Other);
}

// The kind of a failure that never reached a server's words, in the form debugFormLabel reads.
QString transportKindText(TransportError::Kind kind) {
    switch (kind) {
    case TransportError::Kind::ConnectionFailed: return QStringLiteral("TransportError: cannot connect");
    case TransportError::Kind::HeadTimeout:
    case TransportError::Kind::BodyTimeout: return QStringLiteral("TransportError: no answer");
    case TransportError::Kind::BrokenStream: return QStringLiteral("TransportError: connection to the server broke");
    case TransportError::Kind::BodyTooLarge:
    case TransportError::Kind::Other: break;
    }
    return QStringLiteral("TransportError");
}

// "HTTP 404", the stand-in text of an answer without words of the server's.
std::optional<qint64> bareStatus(const QString& text) {
    static const QRegularExpression status(QStringLiteral("^HTTP (\\d{3})$"));
    const QRegularExpressionMatch match = status.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toLongLong();
}

}  // namespace

namespace {

// A failure kept as text (module doc in the header): its stored forms worded, the prefixes of our own text forms
// removed; what is left is the server's words when `plainIsServers`, else a text of the client's own.
QString wordedFailureText(const QString& errorText, bool plainIsServers) {
    static const QRegularExpression apiPrefix(QStringLiteral("^ApiError\\((\\d+)[^)]*\\):\\s*"));
    static const QRegularExpression kindPrefix(QStringLiteral("^(Bad state|StateError|Exception|FormatException|SocketException|ArgumentError):\\s*"));
    QString text = errorText.trimmed();
    if (const std::optional<QString> label = debugFormLabel(text)) return *label;
    if (const std::optional<QString> words = notStoredText(text)) return *words;
    std::optional<qint64> status;
    if (const QRegularExpressionMatch m = apiPrefix.match(text); m.hasMatch()) {
        status = m.captured(1).toLongLong();
        text.remove(0, m.capturedLength());
    }
    const bool prefixed = kindPrefix.match(text).hasMatch();
    text.remove(kindPrefix);
    if (const std::optional<qint64> bare = bareStatus(text)) return statusLabel(*bare);
    if (text.isEmpty()) return text;
    if (text.startsWith(u'<') && status) return statusLabel(*status);
    if (wordedByTheClient(text)) return text;
    if (!status && !prefixed && !plainIsServers) return knownServerText(text).value_or(text);
    return wordedServerFailure(text, status);
}

}  // namespace

// Every failure reads as a sentence of the client's in the interface's language: where the server gave words of its
// own, a server text the client knows (a field's rule, in Chinese a known text) is said in the interface's language,
// other words follow the client's sentence marked as the server's ("The server refused the request (HTTP 409). The
// server said: …"); where it gave none (a bare status, a web page) or no answer came, a label of what happened.
QString errorMessageOf(const QString& errorText) { return wordedFailureText(errorText, true); }

QString afterSentence(const QString& sentence, const QString& next) {
    if (sentence.isEmpty() || next.isEmpty()) return sentence + next;
    return chinese() ? sentence + next : sentence + QLatin1Char(' ') + next;
}

QString serverSaid(const QString& words) {
    if (const std::optional<QString> known = knownServerText(words)) return *known;
    return tr(QStringLiteral("error.serverSaid"), {{QStringLiteral("words"), shownServerWords(words)}});
}

QString errorMessageOf(const std::exception& error) {
    // A server error with a message of its own keeps its "ApiError(...): " form (removed above); without one, and
    // for failures that never reached the server, the user gets a label of what happened, not our debug text.
    if (const auto* e = dynamic_cast<const ApiError*>(&error)) {
        return serverGaveMessage(*e) ? wordedServerFailure(e->errorMessage().trimmed(), e->status()) : statusLabel(e->status());
    }
    if (const auto* e = dynamic_cast<const TransportError*>(&error)) return transportLabel(e->kind());
    if (dynamic_cast<const FormatError*>(&error) || dynamic_cast<const RecordTypeError*>(&error) ||
        dynamic_cast<const UploadProtocolError*>(&error)) {
        return tr(QStringLiteral("error.badAnswer"));
    }
    if (dynamic_cast<const LocalFileError*>(&error)) return tr(QStringLiteral("error.localFile"));
    if (dynamic_cast<const NotSignedInError*>(&error)) return tr(QStringLiteral("error.notSignedIn"));
    // Our own failures carry our own text (already in the interface's language, or a kind the wording knows).
    if (const auto* e = dynamic_cast<const Error*>(&error)) return wordedFailureText(e->message(), false);
    // A library's failure: its text is for the log, not for the user.
    qWarning().noquote() << "[error]" << QString::fromUtf8(error.what());
    return tr(QStringLiteral("error.unexpected"));
}

std::optional<QString> storedFailureText(const std::exception& error) {
    if (const auto* e = dynamic_cast<const UploadNotStoredError*>(&error)) return e->stored();
    if (const auto* e = dynamic_cast<const ApiError*>(&error)) {
        return serverGaveMessage(*e) ? e->toString() : QStringLiteral("HTTP %1").arg(e->status());
    }
    if (const auto* e = dynamic_cast<const TransportError*>(&error)) return transportKindText(e->kind());
    if (dynamic_cast<const FormatError*>(&error) || dynamic_cast<const UploadProtocolError*>(&error)) return QStringLiteral("FormatError");
    if (dynamic_cast<const LocalFileError*>(&error)) return QStringLiteral("LocalFileError");
    if (dynamic_cast<const NotSignedInError*>(&error)) return QStringLiteral("NotSignedInError");
    if (dynamic_cast<const RecordTypeError*>(&error)) return QStringLiteral("RecordTypeError");
    return std::nullopt;
}

QString errorMessageOf(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorMessageOf(e);
    } catch (...) {
        return errorMessageOf(QStringLiteral("unknown error"));
    }
}

QString subscriptionStatusLabel(const QString& v) {
    return label(v, {{{"active", "enabled", "running"}, "已启用", "Active"},
                     {{"paused", "inactive", "disabled"}, "已停用", "Paused"},
                     {{"error", "failed"}, "出错", "Failed"},
                     {{"completed", "done"}, "已完成", "Done"}});
}

QString mediaTypeLabel(const QString& v) {
    return label(v, {{{"movie"}, "电影", "Film"}, {{"tv", "show", "series"}, "剧集", "Series"}, {{"image", "photo"}, "图片", "Picture"},
                     {{"music", "audio"}, "音乐", "Music"}});
}

QString tmdbStatusLabel(const QString& v) {
    return label(v, {{{"released"}, "已上映"},
                     {{"returning series"}, "连载中"},
                     {{"ended"}, "已完结"},
                     {{"canceled", "cancelled"}, "已取消"},
                     {{"in production"}, "制作中"},
                     {{"planned"}, "筹备中"},
                     {{"pilot"}, "试播"}});
}

QString logLevelLabel(const QString& v) {
    return label(v, {{{"debug", "trace"}, "调试"}, {{"info"}, "信息"}, {{"warn", "warning"}, "警告"}, {{"error"}, "错误"}, {{"fatal"}, "致命"}});
}

QString unknownStatusLabel() { return pick(QStringLiteral("unknown"), "未知状态"); }

}  // namespace nas

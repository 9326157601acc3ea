// No failure reaches the user in the words of a library, the system or our own debug forms: a system's or library's
// failure text (errorString, what(), strerror, describeFailure) goes only to the log or into the detail of a failure
// whose kind the error wording names (errorMessageOf), and a plain failure is not thrown with our own English words,
// which the wording would show as they are. Read from the sources as they are checked out.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace nas {
namespace {

QString sourceRoot() { return QStringLiteral(NAS_SOURCE_DIR "/src"); }

// The wording itself, the log and the debug forms beside a worded message read the raw texts by design.
bool isWordingOrLogFile(const QString& rel) {
    static const QStringList files = {
        QStringLiteral("core/display_labels.cpp"),             // the one wording
        QStringLiteral("core/player/playback_error_text.cpp"),  // the players' wording
        QStringLiteral("core/client_logger.cpp"),               // the client log
        QStringLiteral("nas_core/api/errors.cpp"),              // describeFailure: the debug form
        QStringLiteral("nas_core/api/errors.h"),
        QStringLiteral("nas_core/api/json/json_parse.cpp"),     // the detail of a FormatError
        QStringLiteral("features/login/login_rules.cpp"),       // the debug form beside errorMessageOf
        QStringLiteral("shell/desktop_tray.cpp"),               // start-up failures, caught and dropped
        QStringLiteral("core/terminal/terminal_socket.cpp"),    // the console's transcript, kept as a shell keeps it
    };
    return files.contains(rel);
}

// Comments out of the way; string literals stay (a "//" inside one follows a ':' and is kept).
QString withoutComments(QString code) {
    static const QRegularExpression lineComment(QStringLiteral("(^|[ \\t])//[^\\n]*"), QRegularExpression::MultilineOption);
    return code.replace(lineComment, QStringLiteral("\\1"));
}

// Which characters stand inside a string or character literal.
std::vector<bool> literalMask(const QString& code) {
    std::vector<bool> inside(size_t(code.size()), false);
    QChar quote;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (!quote.isNull()) {
            inside[size_t(i)] = true;
            if (c == u'\\') {
                if (i + 1 < code.size()) inside[size_t(++i)] = true;
            } else if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'"' || (c == u'\'' && (i == 0 || !code[i - 1].isLetterOrNumber()))) {
            quote = c;
            inside[size_t(i)] = true;
        }
    }
    return inside;
}

// The statement around `at`: from the end of the one before it to its own ";", braces and semicolons inside
// literals aside.
QString statementAround(const QString& code, const std::vector<bool>& inside, qsizetype at) {
    const auto isBoundary = [&](qsizetype i) {
        return !inside[size_t(i)] && (code[i] == u';' || code[i] == u'{' || code[i] == u'}');
    };
    qsizetype start = at;
    while (start > 0 && !isBoundary(start - 1)) --start;
    qsizetype end = at;
    while (end < code.size() && (inside[size_t(end)] || code[end] != u';')) ++end;
    return code.mid(start, end - start + 1).simplified();
}

struct Finding {
    QString where;
    QString statement;
};

std::vector<Finding> scan(const QRegularExpression& pattern, const std::function<bool(const QString&)>& allowed) {
    std::vector<Finding> out;
    QDirIterator it(sourceRoot(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(sourceRoot()).relativeFilePath(path);
        if (isWordingOrLogFile(rel)) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString code = withoutComments(QString::fromUtf8(file.readAll()));
        const std::vector<bool> inside = literalMask(code);
        for (auto match = pattern.globalMatch(code); match.hasNext();) {
            const qsizetype at = match.next().capturedStart();
            const QString statement = statementAround(code, inside, at);
            if (allowed(statement)) continue;
            out.push_back({QStringLiteral("%1:%2").arg(rel).arg(code.left(at).count(u'\n') + 1), statement});
        }
    }
    return out;
}

std::string report(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& f : findings) text += (f.where + QStringLiteral(": ") + f.statement).toStdString() + "\n";
    return text;
}

TEST(RawFailureText, SystemAndLibraryTextsGoOnlyToTheLogOrIntoAWordedKind) {
    static const QRegularExpression raw(QStringLiteral(R"(\.what\(\)|errorString\(\)|\bstrerror\(|\bec\.message\(\)|\bdescribeFailure\()"));
    static const QRegularExpression log(QStringLiteral(R"(\bq(Debug|Warning|Info|Critical)\(|ClientLogger::|\bfprintf\(|std::cerr)"));
    // Failures whose kind errorMessageOf names (or that a wording of their own reads): the text is their detail.
    static const QRegularExpression wordedKind(QStringLiteral(
        R"(\b(TransportError|SyncFsError|SyncError|LocalFileError|UploadFileError|UploadProtocolError|FormatError|RecordTypeError|MpvOpenError)\(|\bTransportError::Kind::)"));
    const auto findings = scan(raw, [](const QString& s) { return log.match(s).hasMatch() || wordedKind.match(s).hasMatch(); });
    EXPECT_TRUE(findings.empty()) << report(findings);
}

TEST(RawFailureText, PlainFailuresAreNotThrownWithOurOwnEnglishWords) {
    static const QRegularExpression plainThrow(QStringLiteral(R"(\bthrow\s+(nas::)?(Error|std::runtime_error)\()"));
    // A translated text, or the bare status that the wording reads as one.
    static const QRegularExpression worded(QStringLiteral(R"(\bthrow\s+(nas::)?(Error|std::runtime_error)\(\s*(nas::)?tr\(|QStringLiteral\("HTTP %1"\))"));
    const auto findings = scan(plainThrow, [](const QString& s) { return worded.match(s).hasMatch(); });
    EXPECT_TRUE(findings.empty()) << report(findings);
}

// The check sees what it is meant to see.
TEST(RawFailureText, TheScanFindsARawTextFedToTheScreen) {
    const QString code = withoutComments(QStringLiteral("void f() {\n  // reply->errorString() in a comment\n"
                                                        "  log(\"a; b {\");\n  label->setText(reply->errorString());\n}\n"));
    static const QRegularExpression raw(QStringLiteral(R"(errorString\(\))"));
    auto match = raw.match(code);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(statementAround(code, literalMask(code), match.capturedStart()), "label->setText(reply->errorString());");
}

}  // namespace
}  // namespace nas

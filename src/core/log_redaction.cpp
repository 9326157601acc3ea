#include "core/log_redaction.h"

#include <QRegularExpression>
#include <QSet>

namespace nas {
namespace {

// Whether a parameter of this name carries a secret: its last word (split at "_", "-", "." and lower-to-upper case
// changes) is token, sign, signature, sig, key, auth, password, passwd, pwd or secret, or the whole name is one of
// the run-together forms such as apikey or accesstoken.
bool isSecretParameterName(const QString& name) {
    static const QSet<QString> lastWords = {
        QStringLiteral("token"), QStringLiteral("sign"), QStringLiteral("signature"), QStringLiteral("sig"),
        QStringLiteral("key"), QStringLiteral("auth"), QStringLiteral("password"), QStringLiteral("passwd"),
        QStringLiteral("pwd"), QStringLiteral("secret")};
    static const QSet<QString> runTogether = {
        QStringLiteral("apikey"), QStringLiteral("accesstoken"), QStringLiteral("refreshtoken"), QStringLiteral("authtoken"),
        QStringLiteral("accesskey"), QStringLiteral("secretkey"), QStringLiteral("privatekey"), QStringLiteral("authkey"),
        QStringLiteral("clientsecret"), QStringLiteral("sessiontoken"), QStringLiteral("idtoken"), QStringLiteral("authorization")};
    static const QRegularExpression camelBoundary(QStringLiteral("([a-z0-9])([A-Z])"));
    static const QRegularExpression separators(QStringLiteral("[_.\\-]+"));
    QString spaced = name;
    spaced.replace(camelBoundary, QStringLiteral("\\1_\\2"));
    const QStringList words = spaced.toLower().split(separators, Qt::SkipEmptyParts);
    if (words.isEmpty()) return false;
    return lastWords.contains(words.last()) || runTogether.contains(words.join(QString()));
}

}  // namespace

QString redactSecrets(QString text) {
    static const QRegularExpression bearer(QStringLiteral(R"((\bBearer\s+)[^\s"',;]+)"), QRegularExpression::CaseInsensitiveOption);
    text.replace(bearer, QStringLiteral("\\1[redacted]"));

    // name=value pairs: after a query's "?" or "&", or standing on their own in the text.
    static const QRegularExpression pair(QStringLiteral(R"((?<![A-Za-z0-9_.\-])([A-Za-z][A-Za-z0-9_.\-]*)=([^&#\s"',;]+))"));
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!isSecretParameterName(match.captured(1))) continue;
        out += QStringView(text).mid(copied, match.capturedStart(2) - copied);
        out += QStringLiteral("[redacted]");
        copied = match.capturedEnd(2);
    }
    if (copied == 0) return text;
    out += QStringView(text).mid(copied);
    return out;
}

}  // namespace nas

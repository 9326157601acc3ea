#include "core/log_redaction.h"

#include <QRegularExpression>

namespace nas {

QString redactSecrets(QString text) {
    static const QRegularExpression bearer(QStringLiteral(R"((\bBearer\s+)[^\s"',;]+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tokenQuery(QStringLiteral(R"((\btoken=)[^&\s#"']+)"), QRegularExpression::CaseInsensitiveOption);
    text.replace(bearer, QStringLiteral("\\1[redacted]"));
    text.replace(tokenQuery, QStringLiteral("\\1[redacted]"));
    return text;
}

}  // namespace nas

#include "core/player/player_log_text.h"

#include "core/log_redaction.h"

#include <QRegularExpression>

namespace nas {

QString playerLogText(const QString& text) {
    // Stream addresses carry signatures and tokens; the engine quotes them in its messages ("Failed to open ...").
    static const QRegularExpression address(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s'"<>]*)"));
    QString out = text;
    out.replace(address, QStringLiteral("<address>"));
    return redactSecrets(out).trimmed();
}

int httpStatusInEngineText(const QString& text) {
    static const QRegularExpression status(QStringLiteral(R"(\bHTTP error (\d{3})\b)"), QRegularExpression::CaseInsensitiveOption);
    const auto match = status.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace nas

/*
 * Builds JWT-shaped tokens with a random signature and reads the system clock in seconds and
 * milliseconds.
 */
#include "testserver/tokens.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <nlohmann/json.hpp>

namespace testserver {

// Drops the trailing = signs, so 32 bytes give 43 characters instead of 44.
QByteArray base64UrlEncode(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString makeToken(const QString& user, std::int64_t expiresAtSeconds) {
    const nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const nlohmann::ordered_json payload = {{"sub", user.toStdString()}, {"exp", expiresAtSeconds}, {"iat", nowSeconds()}};
    // No key goes in: these are 32 random bytes, the length of an HS256 signature, so tokens for
    // one user and second still differ.
    QByteArray signature(32, Qt::Uninitialized);
    for (auto& b : signature) b = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(base64UrlEncode(QByteArray::fromStdString(header.dump())) + '.' +
                               base64UrlEncode(QByteArray::fromStdString(payload.dump())) + '.' + base64UrlEncode(signature));
}

std::int64_t nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }
std::int64_t nowMillis() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace testserver

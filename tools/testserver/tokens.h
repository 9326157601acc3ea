#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace testserver {

QByteArray base64UrlEncode(const QByteArray& bytes);

// A signed-looking bearer token: header.payload.signature, base64url; the payload carries "sub" and an integer "exp"
// (seconds since the epoch), as real servers' tokens do.
QString makeToken(const QString& user, std::int64_t expiresAtSeconds);

std::int64_t nowSeconds();
std::int64_t nowMillis();

}  // namespace testserver

#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace testserver {

// Time-based one-time codes (30 s steps, 6 digits, HMAC-SHA1), as authenticator apps compute them.
QString newTotpSecret();  // base32, 32 characters
QString totpCode(const QString& base32Secret, std::int64_t unixSeconds);
// Accepts the code of the current step and of one step either side.
bool totpMatches(const QString& base32Secret, const QString& code, std::int64_t unixSeconds);
QString totpUri(const QString& issuer, const QString& account, const QString& base32Secret);

}  // namespace testserver

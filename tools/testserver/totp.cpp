/*
 * Makes random base32 secrets, computes the six-digit code of a secret at a given time, and checks
 * a typed code by computing it afresh for the neighbouring time steps.
 */
#include "testserver/totp.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrl>

namespace testserver {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Gathers 5 bits per character and emits a byte once 8 are there; leftover bits are dropped, so 32
// characters give 20 bytes.
QByteArray base32Decode(const QString& text) {
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar ch : text) {
        const char c = char(ch.toUpper().toLatin1());
        const char* p = std::strchr(kAlphabet, c);
        // Characters outside the alphabet, such as spaces, are skipped. The zero test is needed
        // because strchr also finds the string's terminator.
        if (!p || c == 0) continue;
        buffer = (buffer << 5) | quint32(p - kAlphabet);
        bits += 5;
        if (bits >= 8) {
            out.append(char((buffer >> (bits - 8)) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

}  // namespace

QString newTotpSecret() {
    QString s;
    for (int i = 0; i < 32; ++i) s += QChar::fromLatin1(kAlphabet[QRandomGenerator::system()->bounded(32)]);
    return s;
}

QString totpCode(const QString& base32Secret, std::int64_t unixSeconds) {
    const quint64 step = quint64(unixSeconds / 30);
    QByteArray counter(8, 0);
    // The step goes in big-endian: second 59 is step 1, seven zero bytes and then 01.
    for (int i = 7; i >= 0; --i) counter[i] = char((step >> (8 * (7 - i))) & 0xFF);
    const QByteArray mac = QMessageAuthenticationCode::hash(counter, base32Decode(base32Secret), QCryptographicHash::Sha1);
    // The offset is at most 15, so the four bytes read end within SHA-1's 20.
    const int offset = mac[mac.size() - 1] & 0x0F;
    const quint32 binary = (quint32(mac[offset] & 0x7F) << 24) | (quint32(quint8(mac[offset + 1])) << 16) |
                           (quint32(quint8(mac[offset + 2])) << 8) | quint32(quint8(mac[offset + 3]));
    return QStringLiteral("%1").arg(binary % 1000000, 6, 10, QLatin1Char('0'));
}

bool totpMatches(const QString& base32Secret, const QString& code, std::int64_t unixSeconds) {
    for (int d = -1; d <= 1; ++d)
        if (totpCode(base32Secret, unixSeconds + d * 30) == code.trimmed()) return true;
    return false;
}

QString totpUri(const QString& issuer, const QString& account, const QString& base32Secret) {
    // One arg call fills all places at once, so a %20 in an encoded name is not taken for a
    // placeholder.
    return QStringLiteral("otpauth://totp/%1:%2?secret=%3&issuer=%1&digits=6&period=30")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(issuer)), QString::fromLatin1(QUrl::toPercentEncoding(account)), base32Secret);
}

}  // namespace testserver

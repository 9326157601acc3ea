/*
 * Hashes a per-process secret, the path and the expiry into a short hex signature. Signing appends
 * expiry and signature to the path; checking recomputes the signature from the request's own path
 * and "exp", so a change to either breaks the match. The secret is drawn anew in each process, so
 * links do not outlive a restart.
 */
#include "testserver/routes/signed_links.h"

#include "testserver/tokens.h"

#include <QCryptographicHash>
#include <QUuid>

namespace testserver {
namespace {

const std::string& linkSecret() {
    static const std::string secret = QUuid::createUuid().toString(QUuid::Id128).toStdString();
    return secret;
}

std::string signature(const std::string& path, const std::string& expires) {
    const QByteArray text = QByteArray::fromStdString(linkSecret() + "\n" + path + "\n" + expires);
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32).toStdString();
}

}  // namespace

std::string signedLink(const std::string& path, std::int64_t lifetimeSeconds) {
    const std::string expires = std::to_string(nowSeconds() + lifetimeSeconds);
    return path + "?exp=" + expires + "&sig=" + signature(path, expires);
}

void requireSignedLink(const RouteContext& c) {
    const std::string expires = c.query("exp"), sig = c.query("sig");
    if (expires.empty() || sig != signature(c.request.path, expires)) c.fail(403, "forbidden", "invalid link signature");
    // Comes after the signature check, so the expiry compared here is one that was signed. A link
    // still works in the very second it expires.
    if (c.queryInt("exp", 0) < nowSeconds()) c.fail(403, "link_expired", "the link has expired");
}

}  // namespace testserver

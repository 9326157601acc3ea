/*
 * Turns the token dialog's typed text into the body of a create request, and a token record into
 * the two lines of its row. tokenCreateBody runs the scope and lifetime fields through their
 * parsers and does not reject input itself. The functions keep no state.
 */
#include "features/accounts/token_rules.h"

#include "features/accounts/account_records.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"

namespace nas {

// " files:read,, video:read" gives two scopes. Blanks do not separate, so "files:read video:read"
// stays one piece, and repeated scopes are kept.
QStringList splitTokenScopes(const QString& field) {
    QStringList out;
    for (const QString& piece : field.split(QLatin1Char(','))) {
        const QString scope = piece.trimmed();
        if (!scope.isEmpty()) out.push_back(scope);
    }
    return out;
}

qint64 parseLifetimeDays(const QString& field) {
    QString text = field.trimmed();
    bool negative = false;
    // One sign is taken off here, ahead of the prefix check: "-0x1E" is read as 1E in base 16 and
    // ends as -30, while the second sign in "+-5" fails the digit check and gives 0.
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    // Digits only: toLongLong would also take blanks and a second sign.
    const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [base](QChar c) {
        return base == 16 ? c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c) : (c >= u'0' && c <= u'9');
    });
    if (!digits) return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    // A number too large for 64 bits ends here.
    if (!ok) return 0;
    return negative ? -value : value;
}

Json tokenCreateBody(const QString& uid, const QString& name, const QString& scopes, const QString& lifetime) {
    Json list = Json::array();
    for (const QString& scope : splitTokenScopes(scopes)) list.push_back(jsonOf(scope));
    Json body = Json::object();
    body["uid"] = jsonOf(uid);
    body["name"] = jsonOf(name.trimmed());
    body["scopes"] = list;
    body["expiresInDays"] = parseLifetimeDays(lifetime);
    return body;
}

QString tokenSubtitle(const Json& token) {
    const auto time = [](qint64 seconds) { return TrParams{{QStringLiteral("time"), accountTime(seconds)}}; };
    QStringList parts;
    parts << accountTextList(token, "scopes").join(QStringLiteral(", "));
    parts << nas::tr("accounts.tokens.created", time(lenient::wholeOrZero(token, "createdAt")));
    // Last use and expiry may both be absent, but they differ: a missing last use has a text of
    // its own, a missing expiry adds no part.
    const std::optional<qint64> used = accountSeconds(token, "lastUsedAt");
    parts << (used ? nas::tr("accounts.tokens.lastUsed", time(*used)) : nas::tr("accounts.tokens.neverUsed"));
    if (const std::optional<qint64> expires = accountSeconds(token, "expiresAt")) parts << nas::tr("accounts.tokens.expiresAt", time(*expires));
    return parts.join(QStringLiteral(" · "));
}

QString tokenTitle(const Json& token) {
    QString title = accountText(token, "name");
    if (lenient::isTrue(token, "revoked")) title += QStringLiteral(" · ") + nas::tr("accounts.tokens.revoked");
    return title;
}

}  // namespace nas

/*
 * Keeps a set of scope strings consistent while the picker changes it: a write scope switched on
 * brings its read scope, and losing the read takes the write along. The starting list is
 * normalized on construction; toggle(), toggleWildcard() and applyAll() then edit it, and report()
 * filters it to the known domains. The domain list sets the order in both applyAll() and report().
 */
#include "features/accounts/account_scopes.h"

#include "nas_core/i18n.h"

#include <map>

namespace nas {
namespace {

const QString kRead = QStringLiteral(":read");
const QString kWrite = QStringLiteral(":write");

QString domainOf(const QString& scope) { return scope.section(QLatin1Char(':'), 0, 0); }

}  // namespace

// These 14 domains with two scopes each make the 28 of kWildcardCount, so a new domain needs that
// constant changed and its label key added below.
const QStringList& scopeDomains() {
    static const QStringList domains = {"files", "photo", "video", "music", "blog", "discover", "pt",
                                        "rss", "sync", "player", "integration", "system", "user", "security"};
    return domains;
}

QString scopeRead(const QString& domain) { return domain + kRead; }
QString scopeWrite(const QString& domain) { return domain + kWrite; }

QString scopeDomainLabelKey(const QString& domain) {
    static const std::map<QString, const char*> keys = {
        {"files", "accounts.scope.domain.files"},       {"photo", "accounts.scope.domain.photo"},
        {"video", "accounts.scope.domain.video"},       {"music", "accounts.scope.domain.music"},
        {"blog", "accounts.scope.domain.blog"},         {"discover", "accounts.scope.domain.discover"},
        {"pt", "accounts.scope.domain.pt"},             {"rss", "accounts.scope.domain.rss"},
        {"sync", "accounts.scope.domain.sync"},         {"player", "accounts.scope.domain.player"},
        {"integration", "accounts.scope.domain.integration"}, {"system", "accounts.scope.domain.system"},
        {"user", "accounts.scope.domain.user"},         {"security", "accounts.scope.domain.security"},
    };
    const auto it = keys.find(domain);
    // An unlisted domain still gets a key of the same form, so the result is never empty.
    return it != keys.end() ? QLatin1String(it->second) : QStringLiteral("accounts.scope.domain.") + domain;
}

QString scopeDomainLabel(const QString& domain) { return nas::tr(scopeDomainLabelKey(domain)); }

QStringList normalizeScopes(const QStringList& list) {
    QStringList out;
    for (const QString& raw : list) {
        const QString scope = raw.trimmed();
        if (scope.isEmpty()) continue;
        if (!out.contains(scope)) out.push_back(scope);
        if (scope.endsWith(kWrite)) {
            const QString read = scope.chopped(kWrite.size()) + kRead;
            // From "photo:write", "files:read", "photo:read" comes photo:write, photo:read,
            // files:read: the read goes in behind its write, and its later repeat is dropped. A
            // read that came before its write keeps its earlier place.
            if (!out.contains(read)) out.insert(out.indexOf(scope) + 1, read);
        }
    }
    return out;
}

ScopeSelection::ScopeSelection(const QStringList& start) : _set(normalizeScopes(start)) {}

int ScopeSelection::summaryCount() const { return wildcard() ? kWildcardCount : int(_set.size()); }

void ScopeSelection::add(const QString& scope) {
    if (!_set.contains(scope)) _set.push_back(scope);
}

void ScopeSelection::toggle(const QString& scope, bool on) {
    const QString domain = domainOf(scope);
    if (on) {
        add(scope);
        if (scope.endsWith(kWrite)) add(scopeRead(domain));
        return;
    }
    _set.removeAll(scope);
    // A write may not stand without its read; switching off a write, by contrast, leaves the read.
    if (scope.endsWith(kRead)) _set.removeAll(scopeWrite(domain));
}

void ScopeSelection::toggleWildcard(bool on) {
    _set.clear();
    if (on) _set.push_back(QStringLiteral("*"));
}

void ScopeSelection::applyAll(bool read, bool write) {
    // Clearing first also drops "*" and entries of unknown domains. Write alone brings read as
    // well, so (false, true) and (true, true) both end with 28 entries, and (true, false) with 14.
    _set.clear();
    for (const QString& domain : scopeDomains()) {
        if (read || write) add(scopeRead(domain));
        if (write) add(scopeWrite(domain));
    }
}

QStringList ScopeSelection::report() const {
    // The wildcard wins over whatever else is held. Without it, entries outside the known domains
    // are left out, though summaryCount() still counts them.
    if (wildcard()) return {QStringLiteral("*")};
    QStringList out;
    for (const QString& domain : scopeDomains()) {
        if (has(scopeRead(domain))) out.push_back(scopeRead(domain));
        if (has(scopeWrite(domain))) out.push_back(scopeWrite(domain));
    }
    return out;
}

}  // namespace nas

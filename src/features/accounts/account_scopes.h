#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace nas {

// A user's or token's rights: "<domain>:read", "<domain>:write" (which implies read), or "*" for everything.
// Entries of any other form are carried along but never made here.

// The known domains, in the order the picker lists them.
const QStringList& scopeDomains();
QString scopeRead(const QString& domain);
QString scopeWrite(const QString& domain);
// The translated label of a domain.
QString scopeDomainLabel(const QString& domain);
// The text key of a domain's label.
QString scopeDomainLabelKey(const QString& domain);

// Trims, drops blanks and repeats (the first stays), and puts each write scope's read scope right after it.
QStringList normalizeScopes(const QStringList& list);

// What the scope picker holds: an insertion-ordered set of scope strings, with the picker's rules for changing
// it. Only `report()` is what the owner gets: known domains in domain order, or "*" alone.
class ScopeSelection {
public:
    static constexpr int kWildcardCount = 28;  // two scopes for each known domain

    explicit ScopeSelection(const QStringList& start = {});

    bool has(const QString& scope) const { return _set.contains(scope); }
    bool wildcard() const { return has(QStringLiteral("*")); }
    // The summary's number: every entry, known or not; "*" counts as all of them.
    int summaryCount() const;
    const QStringList& entries() const { return _set; }

    // Switching one scope on adds its read scope with a write; switching a read off drops its write too.
    void toggle(const QString& scope, bool on);
    // The wildcard replaces everything, and switching it off leaves nothing.
    void toggleWildcard(bool on);
    // Every known domain with read (and write); neither clears.
    void applyAll(bool read, bool write);

    QStringList report() const;

private:
    void add(const QString& scope);
    QStringList _set;
};

}  // namespace nas

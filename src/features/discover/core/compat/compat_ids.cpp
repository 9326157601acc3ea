#include "features/discover/core/compat/compat_ids.h"

namespace nas::discover {

namespace {

quint32 defaultHash(const QString& text) { return quint32(qHash(text, 0x5d1c0f3u)); }

}  // namespace

std::optional<qint64> canonicalDecimal(const QString& text) {
    if (text.isEmpty() || text.size() > 10) return std::nullopt;
    if (text.size() > 1 && text.front() == QLatin1Char('0')) return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value >= CompatIdTable::kSlots) return std::nullopt;
    return value;
}

CompatIdTable::CompatIdTable(Hash hash) : _hash(hash ? std::move(hash) : Hash(defaultHash)) {}

qint64 CompatIdTable::idFor(const QString& text) {
    if (const auto known = _ids.constFind(text); known != _ids.cend()) return *known;
    const auto number = canonicalDecimal(text);
    const qint64 id = claimFrom(number ? *number : qint64(_hash(text) & 0x7fffffffu));
    _slots.insert(id, qsizetype(_texts.size()));
    _texts.push_back(text);
    _ids.insert(text, id);
    return id;
}

qint64 CompatIdTable::claimFrom(qint64 slot) {
    // Linear probing; the table never fills in a run, the integers are 2^31.
    while (_slots.contains(slot)) slot = (slot + 1) % kSlots;
    return slot;
}

std::optional<QString> CompatIdTable::textOf(qint64 id) const {
    if (const auto it = _slots.constFind(id); it != _slots.cend()) return _texts[size_t(*it)];
    return std::nullopt;
}

}  // namespace nas::discover

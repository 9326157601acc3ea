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
    // One look-up for a known text and a new one alike.
    const auto [entry, isNew] = _ids.try_emplace(text, -1);
    if (!isNew) return entry->second;
    if (const auto number = canonicalDecimal(text)) entry->second = claimFrom(*number, text);
    else entry->second = claimFrom(qint64(_hash(text) & 0x7fffffffu), text);
    return entry->second;
}

qint64 CompatIdTable::claimFrom(qint64 slot, const QString& text) {
    // Linear probing; the table never fills in a run, the integers are 2^31.
    while (!_texts.try_emplace(slot, text).second) slot = (slot + 1) % kSlots;
    return slot;
}

std::optional<QString> CompatIdTable::textOf(qint64 id) const {
    if (const auto it = _texts.find(id); it != _texts.end()) return it->second;
    return std::nullopt;
}

}  // namespace nas::discover

/*
 * Issues an integer for a text by probing slots upward from its first one, and finds the text of
 * an integer through a flat table of places. Both directions use placeOf, whose search ends only
 * because the table is kept at least half empty. Places hold text indexes, so growing moves small
 * records and leaves the texts in their chunks.
 */
#include "features/discover/core/compat/compat_ids.h"

#include <algorithm>

namespace nas::discover {

namespace {

quint32 defaultHash(const QString& text) { return quint32(qHash(text, 0x5d1c0f3u)); }

}  // namespace

std::optional<qint64> canonicalDecimal(const QString& text) {
    // The largest slot, 2147483647, has ten digits; the length limit also keeps the sum below from
    // overflowing.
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
    const auto number = canonicalDecimal(text);
    // The mask drops the top bit, which puts the hash in 0 .. 2^31-1.
    qint64 slot = number ? *number : qint64(_hash(text) & 0x7fffffffu);
    for (;; slot = (slot + 1) % kSlots) {
        const Place& place = _places.empty() ? Place{} : _places[size_t(placeOf(slot))];
        if (place.id < 0) break;
        // If a hashed text already holds 7, the text "7" moves on and gets 8 when that is free.
        if (textAt(place.text) == text) return slot;
    }
    // Growth comes before the write because it rearranges the places. With 64 places, the 33rd
    // text doubles the table to 128 (2 * 33 > 64).
    if (2 * size_t(_size + 1) > _places.size()) grow();
    _places[size_t(placeOf(slot))] = Place{qint32(slot), qint32(_size)};
    append(text);
    return slot;
}

void CompatIdTable::append(const QString& text) {
    if (size_t(_size) % kChunk == 0) _texts.push_back(std::make_unique<QString[]>(kChunk));
    _texts.back()[size_t(_size) % kChunk] = text;
    ++_size;
}

qsizetype CompatIdTable::placeOf(qint64 id) const {
    // Issued integers come in runs; the multiplication spreads them over the table.
    const size_t mask = _places.size() - 1;
    for (size_t at = (quint32(id) * 0x9e3779b1u) & mask;; at = (at + 1) & mask)
        if (_places[at].id < 0 || _places[at].id == id) return qsizetype(at);
}

void CompatIdTable::grow() {
    std::vector<Place> old(std::max<size_t>(64, 2 * _places.size()));
    old.swap(_places);
    for (const Place& place : old)
        if (place.id >= 0) _places[size_t(placeOf(place.id))] = place;
}

std::optional<QString> CompatIdTable::textOf(qint64 id) const {
    if (_places.empty() || id < 0 || id >= kSlots) return std::nullopt;
    const Place& place = _places[size_t(placeOf(id))];
    if (place.id < 0) return std::nullopt;
    return textAt(place.text);
}

}  // namespace nas::discover

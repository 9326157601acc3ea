#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>

namespace nas::discover {

// Integer ids for the string ids of the server, for the run only. One text always gets one integer and one integer
// always stands for one text: a plain decimal id keeps its own value while that slot is free, everything else (and a
// number whose slot another text holds) takes the next free slot after its hash.
class CompatIdTable {
public:
    using Hash = std::function<quint32(const QString&)>;
    static constexpr qint64 kSlots = qint64(1) << 31;

    explicit CompatIdTable(Hash hash = {});

    // The integer of `text`, issued on first use.
    qint64 idFor(const QString& text);
    // The text behind an issued integer; none when it was never issued.
    std::optional<QString> textOf(qint64 id) const;
    qsizetype size() const { return qsizetype(_texts.size()); }

private:
    qint64 claimFrom(qint64 slot, const QString& text);

    // Hashes a text for the text-to-integer map. Not noexcept on purpose: the map then keeps each text's hash beside
    // it and never hashes a text again when it grows.
    struct TextKeyHash {
        std::size_t operator()(const QString& text) const { return qHash(text); }
    };

    Hash _hash;
    std::unordered_map<qint64, QString> _texts;
    std::unordered_map<QString, qint64, TextKeyHash> _ids;
};

// A plain decimal integer in 0 .. 2^31-1 without sign or leading zeros, as the server writes numeric ids.
std::optional<qint64> canonicalDecimal(const QString& text);

}  // namespace nas::discover

#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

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
    qint64 claimFrom(qint64 slot);

    // Open-addressing tables and one list of the texts: far fewer allocations to fill and to free than maps of
    // nodes, with a hundred thousand ids in a long browse.
    Hash _hash;
    std::vector<QString> _texts;      // in the order they were issued
    QHash<QString, qint64> _ids;      // text -> integer
    QHash<qint64, qsizetype> _slots;  // integer -> index into _texts
};

// A plain decimal integer in 0 .. 2^31-1 without sign or leading zeros, as the server writes numeric ids.
std::optional<qint64> canonicalDecimal(const QString& text);

}  // namespace nas::discover

#pragma once

#include <QString>

#include <functional>
#include <memory>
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
    qsizetype size() const { return _size; }

private:
    // One issued integer and the index of its text in `_texts`; an unused place has the integer -1.
    struct Place {
        qint32 id = -1;
        qint32 text = 0;
    };
    // The place of `id` in `_places`: its own, or the unused one where it would go.
    qsizetype placeOf(qint64 id) const;
    void grow();
    const QString& textAt(qint32 index) const { return _texts[size_t(index) / kChunk][size_t(index) % kChunk]; }
    void append(const QString& text);

    // A text is found again the way it was issued: from its first slot up, past the slots other texts hold. Slots
    // are never given back, so every slot between a text's first slot and its integer stays taken, and one table
    // from integers to texts answers both ways. A flat table of small places fills and frees in a few
    // allocations, with a hundred thousand ids in a long browse.
    // The texts in the order they were issued, in chunks: a growing table never copies them, and new memory is
    // touched only once (a first touch costs more than the copy on some machines).
    static constexpr size_t kChunk = 4096;
    Hash _hash;
    std::vector<std::unique_ptr<QString[]>> _texts;
    qsizetype _size = 0;
    std::vector<Place> _places;  // open addressing on the integer; a power of two long
};

// A plain decimal integer in 0 .. 2^31-1 without sign or leading zeros, as the server writes numeric ids.
std::optional<qint64> canonicalDecimal(const QString& text);

}  // namespace nas::discover

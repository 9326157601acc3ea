#pragma once

#include <QHash>
#include <QString>

#include <cstddef>

namespace nas {

// One text of a table built into an area's code: its key, its Chinese and its English.
struct BilingualEntry {
    const char* key;
    const char* chinese;
    const char* english;
};

// The texts an area keeps in its code rather than in the locale files. The language is read at each call, so a page
// that fills again after a change of language shows the new one.
class BilingualTable {
public:
    template <std::size_t N>
    explicit BilingualTable(const BilingualEntry (&entries)[N]) : BilingualTable(entries, N) {}
    BilingualTable(const BilingualEntry* entries, std::size_t count);

    // Chinese for a Chinese interface, English for any other; an unknown key stands for itself.
    QString text(const QString& key) const;
    int size() const { return int(_texts.size()); }

private:
    struct Texts {
        QString chinese;
        QString english;
    };
    QHash<QString, Texts> _texts;
};

// Whether the interface's language is Chinese.
bool interfaceInChinese();

}  // namespace nas

#pragma once

#include <QString>
#include <QStringList>

namespace nas {

// One chip of the filter sheet: a shown label and the raw texts from the server that read as it.
struct LabelOption {
    QString label;
    QStringList values;  // the raw texts of the group, distinct, in first-seen order
    bool operator==(const LabelOption&) const = default;
};

}  // namespace nas

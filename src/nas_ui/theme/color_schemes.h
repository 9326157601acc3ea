#pragma once

#include <QColor>
#include <QString>

#include <vector>

namespace nas::ui {

// One selectable colour scheme: its seed is the primary colour of both themes.
struct NasColorSchemeOption {
    QString id;
    QString label;
    QColor seed;
};

struct NasColorSchemes {
    static const std::vector<NasColorSchemeOption>& all();
    static QString defaultId() { return QStringLiteral("shadBlue"); }
    // Seed of the scheme with exactly this id; the default scheme's seed otherwise.
    static QColor colorOf(const QString& id);
};

}  // namespace nas::ui

#pragma once

#include <QString>

#include <vector>

namespace nas::ui {

enum class NasDensity { standard, comfortable, compact };

// Control density and corner rounding of the unstyled themes.
struct NasSkin {
    QString id;
    QString label;
    double cornerRadius = 8;
    NasDensity density = NasDensity::standard;
    double cardElevation = 1;
};

struct NasSkins {
    static const std::vector<NasSkin>& all();
    static QString defaultId() { return QStringLiteral("windows11"); }
    // The skin with exactly this id; "windows11" otherwise.
    static const NasSkin& of(const QString& id);
};

}  // namespace nas::ui

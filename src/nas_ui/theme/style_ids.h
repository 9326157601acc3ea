#pragma once

#include <QString>

#include <optional>

namespace nas::ui {

enum class NasUiStyle { aurora, card, fluent };

// Exact, case-sensitive: anything but "card" or "fluent" is aurora.
NasUiStyle nasUiStyleFromId(const QString& id);
QString nasUiStyleId(NasUiStyle style);

// Family for the stored font choice; none means the platform's default font.
std::optional<QString> nasFontFamily(const QString& setting);

}  // namespace nas::ui

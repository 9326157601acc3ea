#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nas {

// The applications of the dashboard: visible, offered on this client, in the saved order with the rest after.
QStringList homeAppIds(const QStringList& savedOrder);
// The saved order text split on ","; empty and blank pieces are dropped, the others kept as they are.
QStringList parseSavedAppOrder(const std::optional<QString>& text);
// The order after dropping `dragged` on `target`; nothing when they are equal or either is missing.
std::optional<QStringList> movedAppOrder(const QStringList& current, const QString& dragged, const QString& target);

// The parts of the status answer that the dashboard shows.
struct HomeStatus {
    std::optional<Json> cpu;
    std::optional<Json> gpu;
    std::optional<Json> mem;
    std::vector<Json> disks;

    // Throws when the answer is not an object.
    static HomeStatus fromAnswer(const Json& answer);
};

// What one load or disk tile shows.
struct HomeTile {
    QString label;
    QString value;
    std::optional<double> ratio;  // the bar; none shows the caption
    QString caption;
    QString share;                // disks: used share "NN%"

    bool operator==(const HomeTile&) const = default;
};

std::vector<HomeTile> homeLoadTiles(const HomeStatus& status);
HomeTile homeDiskTile(const Json& disk);

// A number of the answer truncated toward zero; 0 when missing or not a number.
qint64 homeNumber(const std::optional<Json>& object, const char* key);

// Columns of the status and disk rows for an available width.
int homeStatusColumns(double width);
int homeDiskColumns(double width);
double homeTileWidth(double width, int columns, double minimum);

}  // namespace nas

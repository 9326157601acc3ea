/*
 * Turns saved settings and the server's status answer into plain values that the dashboard can
 * show, without keeping state. One half works out the order of the application tiles and the
 * result of a drag. The other half first narrows the answer to its usable parts with
 * HomeStatus::fromAnswer, then makes tiles from those, reading figures through homeNumber so that
 * a missing one becomes 0. The last functions derive column counts and tile widths.
 */
#include "features/home/home_model.h"

#include "core/app_visibility.h"
#include "nas_core/api/errors.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace nas {

QStringList homeAppIds(const QStringList& savedOrder) {
    std::vector<AppDescriptor> shown;
    for (const AppDescriptor& d : AppRegistry::all()) {
        if (d.visible) shown.push_back(d);
    }
    QStringList registryOrder;
    for (const AppDescriptor& d : visibleAppsOnThisClient(shown)) registryOrder << d.id;
    if (savedOrder.isEmpty()) return registryOrder;
    QStringList result;
    QStringList left = registryOrder;
    for (const QString& id : savedOrder) {
        // removeOne both tests and consumes the id, so unknown and repeated ids drop out. With a,
        // b, c registered and c, x, c saved, the result is c, a, b.
        if (left.removeOne(id)) result << id;
    }
    return result + left;
}

QStringList parseSavedAppOrder(const std::optional<QString>& text) {
    QStringList out;
    if (!text) return out;
    for (const QString& piece : text->split(',')) {
        if (!piece.trimmed().isEmpty()) out << piece;
    }
    return out;
}

std::optional<QStringList> movedAppOrder(const QStringList& current, const QString& dragged, const QString& target) {
    if (dragged == target) return std::nullopt;
    const auto from = current.indexOf(dragged);
    const auto to = current.indexOf(target);
    if (from < 0 || to < 0) return std::nullopt;
    QStringList next = current;
    next.removeAt(from);
    // The target's index was taken before the removal, so the dragged app ends up exactly where
    // the target stood. In a, b, c, d, dragging a onto c gives b, c, a, d, and dragging d onto b
    // gives a, d, b, c.
    next.insert(to, dragged);
    return next;
}

namespace {

std::optional<Json> objectAt(const Json& answer, const char* key) {
    const auto it = answer.find(key);
    if (it == answer.end() || !it->is_object()) return std::nullopt;
    return *it;
}

QString percentText(const std::optional<Json>& object) {
    // A missing object shows a dash, while an object without the figure shows 0%. Fractions are
    // cut, so 37.9 reads 37%.
    return object ? QString::number(homeNumber(object, "usagePercent")) + "%" : QStringLiteral("\u2014");
}

std::optional<double> usageRatio(const std::optional<Json>& object) {
    if (!object) return std::nullopt;
    // Only the bar is clamped: a reported 130 fills it completely while the text still says 130%.
    return std::clamp(double(homeNumber(object, "usagePercent")) / 100.0, 0.0, 1.0);
}

}  // namespace

HomeStatus HomeStatus::fromAnswer(const Json& answer) {
    if (!answer.is_object()) throw FormatError("system status is not an object");
    HomeStatus status{objectAt(answer, "cpu"), objectAt(answer, "gpu"), objectAt(answer, "mem"), {}};
    const auto disks = answer.find("disks");
    if (disks != answer.end() && disks->is_array()) {
        for (const Json& d : *disks) {
            if (d.is_object()) status.disks.push_back(d);
        }
    }
    return status;
}

qint64 homeNumber(const std::optional<Json>& object, const char* key) {
    if (!object) return 0;
    const auto it = object->find(key);
    if (it == object->end() || !it->is_number()) return 0;
    if (it->is_number_integer()) return it->get<qint64>();
    const double v = std::trunc(it->get<double>());
    return std::isfinite(v) ? static_cast<qint64>(v) : 0;
}

std::vector<HomeTile> homeLoadTiles(const HomeStatus& status) {
    std::vector<HomeTile> tiles;
    // HomePage::buildStatus picks its icons by position, so the order processor, graphics, memory
    // must match there.
    tiles.push_back({tr("home.cpu"), percentText(status.cpu), usageRatio(status.cpu), QString(), QString()});
    tiles.push_back({tr("home.gpu"), percentText(status.gpu), usageRatio(status.gpu), tr("home.gpuUnavailable"), QString()});
    HomeTile mem{tr("home.mem"), QStringLiteral("\u2014"), std::nullopt, QString(), QString()};
    if (status.mem) {
        const qint64 used = homeNumber(status.mem, "used");
        const qint64 total = homeNumber(status.mem, "total");
        mem.value = ui::formatBytes(used) + " / " + ui::formatBytes(total);
        // Without a positive total there is no ratio, which avoids dividing by zero and leaves the
        // caption in place of the bar.
        if (total > 0) mem.ratio = std::clamp(double(used) / double(total), 0.0, 1.0);
        mem.caption = tr("home.free") + " " + ui::formatBytes(homeNumber(status.mem, "free"));
    }
    tiles.push_back(mem);
    return tiles;
}

HomeTile homeDiskTile(const Json& disk) {
    const std::optional<Json> d = disk;
    const qint64 used = homeNumber(d, "used");
    const qint64 total = homeNumber(d, "total");
    const auto mount = disk.find("mount");
    HomeTile tile;
    tile.label = mount != disk.end() && mount->is_string() ? jsonString(*mount) : QString();
    // Rounded to the nearest percent, unlike the truncated load figures: 2 of 3 bytes used gives
    // 67%. A total below 1 gives 0%.
    tile.share = QString::number(total < 1 ? 0 : std::llround(double(used) / double(total) * 100)) + "%";
    tile.value = ui::formatBytes(used) + " / " + ui::formatBytes(total);
    if (total >= 1) tile.ratio = std::clamp(double(used) / double(total), 0.0, 1.0);
    tile.caption = tr("home.free") + " " + ui::formatBytes(homeNumber(d, "free"));
    return tile;
}

int homeStatusColumns(double width) { return width >= 980 ? 6 : width >= 640 ? 3 : 2; }
int homeDiskColumns(double width) { return width >= 980 ? 5 : width >= 700 ? 3 : 2; }

double homeTileWidth(double width, int columns, double minimum) {
    // The 16 is the gap between tiles and must equal the page's kGap. A width of 1000 in 6 columns
    // gives (1000 - 80) / 6, about 153.3; the minimum wins even when the row then exceeds the
    // width.
    return std::max(minimum, (width - (columns - 1) * 16.0) / columns);
}

}  // namespace nas

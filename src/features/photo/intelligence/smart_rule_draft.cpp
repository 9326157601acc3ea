/*
 * Converts a stored photo rule into editable form fields and back into conditions. Loading turns
 * coordinates and radius into text and the end time into a calendar day; finishing trims, parses
 * and checks the fields, and returns either a usable result or the key of a problem message. Days
 * are taken in local time in both directions.
 */
#include "features/photo/intelligence/smart_rule_draft.h"

#include <QDateTime>

#include <cmath>

namespace nas {
namespace {

// The shortest decimal text that reads back as exactly `value` (39.9042, not 39.904200000000003).
QString shortestDecimal(double value) {
    // For 39.9042, five digits give 39.904, which reads back differently; six give 39.9042 and end
    // the loop. Seventeen digits are enough for any double.
    for (int digits = 1; digits < 17; ++digits) {
        const QString text = QString::number(value, 'g', digits);
        if (text.toDouble() == value) return text;
    }
    return QString::number(value, 'g', 17);
}

}  // namespace

qint64 SmartRuleDraft::startOfDay(QDate day) { return day.startOfDay().toSecsSinceEpoch(); }

// Last second of the day, counted back from the next midnight so that days of 23 or 25 hours come
// out right. In UTC, 1970-01-01 gives 86399.
qint64 SmartRuleDraft::endOfDay(QDate day) { return day.addDays(1).startOfDay().toSecsSinceEpoch() - 1; }

std::optional<double> SmartRuleDraft::parseNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

SmartRuleDraft SmartRuleDraft::of(const PhotoSmartRule& rule) {
    SmartRuleDraft draft;
    draft.name = rule.name;
    const PhotoSmartRuleConditions& c = rule.conditions;
    if (c.place) {
        draft.latitude = shortestDecimal(c.place->latitude);
        draft.longitude = shortestDecimal(c.place->longitude);
        draft.radius = QString::number(c.place->radiusKm.value_or(10), 'f', 1);
    }
    draft.scene = c.scene.value_or(QString());
    draft.activity = c.activity.value_or(QString());
    draft.person = c.faceClusterId.value_or(QString());
    draft.favorite = c.favorite.value_or(false);
    draft.from = c.from;
    // Undoes endOfDay(): in UTC, 86399 becomes 1970-01-01, and finish() turns that back into
    // 86399.
    if (c.to) draft.end = QDateTime::fromSecsSinceEpoch(*c.to).date();
    return draft;
}

SmartRuleDraft::Result SmartRuleDraft::finish() const {
    Result result;
    result.name = name.trimmed();
    if (result.name.isEmpty()) {
        result.problemKey = QStringLiteral("photo.smartRule.needName");
        return result;
    }
    PhotoSmartRuleConditions& c = result.conditions;
    const std::optional<double> lat = parseNumber(latitude), lon = parseNumber(longitude);
    // A place needs both coordinates; a blank or unreadable radius becomes 10.
    if (lat && lon) c.place = PhotoSmartRulePlace{*lat, *lon, parseNumber(radius).value_or(10)};
    if (!scene.isEmpty()) c.scene = scene;
    if (!activity.isEmpty()) c.activity = activity;
    if (!person.isEmpty()) c.faceClusterId = person;
    c.from = from;
    if (end) c.to = endOfDay(*end);
    if (favorite) c.favorite = true;
    // An unset favorite is not a condition, so a name alone is refused.
    if (!c.scene && !c.activity && !c.faceClusterId && !c.place && !c.from && !c.to && !favorite)
        result.problemKey = QStringLiteral("photo.smartRule.needCondition");
    return result;
}

QString smartRuleDate(qint64 epochSeconds) {
    // Local calendar day, zero-padded, as in 2024-03-05.
    const QDate day = QDateTime::fromSecsSinceEpoch(epochSeconds).date();
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace nas

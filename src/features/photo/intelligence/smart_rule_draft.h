#pragma once

#include "nas_core/api/models/photo_rules.h"

#include <QDate>
#include <QString>

#include <optional>

namespace nas {

// What the smart-rule editor holds while it is open: texts as typed, choices ("" = any), the start as epoch
// seconds and the end as a calendar day; `finish` turns it into the name and conditions to send.
struct SmartRuleDraft {
    QString name;
    QString latitude;
    QString longitude;
    QString radius = QStringLiteral("10.0");
    QString scene;
    QString activity;
    QString person;
    bool favorite = false;
    std::optional<qint64> from;
    std::optional<QDate> end;

    struct Result {
        QString name;
        PhotoSmartRuleConditions conditions;
        QString problemKey;  // a text key saying what is missing; empty when the draft can be saved
    };

    static SmartRuleDraft of(const PhotoSmartRule& rule);
    Result finish() const;

    // Local midnight of `day` as epoch seconds.
    static qint64 startOfDay(QDate day);
    // The last second of `day` in local time: the next day's midnight minus one second (right on DST days too).
    static qint64 endOfDay(QDate day);
    // A decimal number from trimmed text; none for text that does not parse or is not finite.
    static std::optional<double> parseNumber(const QString& text);
};

// Day of a local date-time as "2024-05-01".
QString smartRuleDate(qint64 epochSeconds);

}  // namespace nas

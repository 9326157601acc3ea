/*
 * Builds the widget at the head of a performer's detail from one record, read once: nothing here
 * updates it later, so a changed record needs a new header. The avatar stands on the left, and on
 * the right a column holds the name and up to two wrapping lines of small labels. Missing or zero
 * values leave no label, apart from the name and the works count, which are added regardless.
 */
#include "features/video/jp/video_jp_actor_header.h"

#include "features/video/jp/video_jp_actor_rules.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// Returns 0 for a missing or non-numeric score, which the caller treats as no score. The record is
// tested to be an object before the key is looked up.
double scoreOf(const Json& actor) {
    const auto it = actor.is_object() ? actor.find("scoreAvg") : actor.end();
    return actor.is_object() && it != actor.end() && it->is_number() ? it->get<double>() : 0.0;
}

}  // namespace

QWidget* makeVideoJpActorHeader(const Json& actor) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("videoJpActorHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 4, 12, 8);
    row->setSpacing(8);
    // The radius is half of the 64 pixel side, which makes the picture a circle.
    auto* avatar = new ui::NasCoverImage({.url = jpPictureUrl(jpStr(actor, "avatarUrl")), .icon = ui::NasIcon::person,
                                          .fit = ui::NasCoverImage::Fit::cover, .cacheWidth = 160, .radius = 32});
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setFixedSize(64, 64);
    row->addWidget(avatar, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(ui::makeLabel(jpStr(actor, "name"), 16, QFont::DemiBold, ui::NasTextColor::onSurface()));
    // Adds a wrapping line to the column and returns it; `add` then reaches its flow layout
    // through line->layout().
    const auto flowLine = [&](const char* name) {
        auto* line = new QWidget;
        line->setObjectName(QString::fromLatin1(name));
        new ui::NasFlowLayout(10, line, 2);
        column->addWidget(line);
        return line;
    };
    const auto add = [](QWidget* line, const QString& text, ui::NasTextColor color, QFont::Weight weight = QFont::Normal) {
        line->layout()->addWidget(ui::makeLabel(text, 12, weight, color));
    };
    QWidget* counts = flowLine("counts");
    const QColor primary = ui::nasTheme(header).colors.primary;
    add(counts, QString::number(jpWorksCount(actor)) + QLatin1Char(' ') + t("video.jp.items"), ui::NasTextColor::secondary());
    if (const qint64 unwatched = jpInt(actor, "unwatchedCount"); unwatched > 0)
        add(counts, QString::number(unwatched) + QLatin1Char(' ') + t("video.jp.items") + t("video.card.unwatched"), primary, QFont::DemiBold);
    // Star and number share a box of their own, so that the wrapping line cannot separate them. A
    // score of 4.5 reads 4.50.
    if (const double score = scoreOf(actor); score > 0) {
        auto* box = new QWidget;
        auto* scoreRow = new QHBoxLayout(box);
        scoreRow->setContentsMargins(0, 0, 0, 0);
        scoreRow->setSpacing(2);
        scoreRow->addWidget(new ui::NasIconView(ui::NasIcon::star, 14, QColor(0xFFFFB300)));
        auto* value = ui::makeLabel(QString::number(score, 'f', 2), 12, QFont::DemiBold, ui::NasTextColor::onSurface());
        value->setObjectName(QStringLiteral("score"));
        scoreRow->addWidget(value);
        counts->layout()->addWidget(box);
    }
    if (const qint64 hot = jpInt(actor, "hotTotal"); hot > 0) add(counts, QString::number(hot), ui::NasTextColor::secondary());

    QStringList figures;
    const qint64 height = jpInt(actor, "heightCm"), weight = jpInt(actor, "weightKg");
    const QString measurements = jpMeasurements(actor);
    const QString cup = jpStr(actor, "cup"), birthday = jpStr(actor, "birthday"), birthplace = jpStr(actor, "birthplace");
    // The line is created only when at least one figure will fill it, so the test has to name the
    // same fields as the labels below. With a height of 165 and nothing else, the line holds just
    // "165 cm".
    if (height > 0 || weight > 0 || !measurements.isEmpty() || !cup.isEmpty() || !birthday.isEmpty() || !birthplace.isEmpty()) {
        QWidget* body = flowLine("figures");
        if (height > 0) add(body, QString::number(height) + QStringLiteral(" cm"), primary, QFont::Bold);
        if (weight > 0) add(body, QString::number(weight) + QStringLiteral(" kg"), ui::NasTextColor::secondary());
        for (const QString& text : {measurements, cup, birthday, birthplace})
            if (!text.isEmpty()) add(body, text, ui::NasTextColor::secondary());
    }
    row->addLayout(column, 1);
    return header;
}

}  // namespace nas

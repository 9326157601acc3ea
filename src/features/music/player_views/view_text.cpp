/*
 * Looks up the music area's texts and styles its labels, either in a fixed colour or in one that
 * follows the scheme through an opacity kept on the label.
 */
#include "features/music/player_views/view_text.h"

#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QLabel>

namespace nas::music {

QString musicText(const char* key) { return MusicCompatTr::tr(QString::fromLatin1(key)); }

void styleMusicLabel(QLabel* label, int pixelSize, const QColor& colour) {
    ui::usePlainText(label);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

namespace {

constexpr char kOpacity[] = "musicTextOpacity";

}  // namespace

void styleMusicLabel(QLabel* label, int pixelSize, double onSurfaceOpacity) {
    // Read before the property is set: its presence marks a label that already follows the scheme,
    // so a later call only applies the new values.
    const bool following = label->property(kOpacity).isValid();
    label->setProperty(kOpacity, onSurfaceOpacity);
    // Reads size and opacity back from the label on each run, so the callback registered first
    // also serves later values.
    const auto apply = [label] {
        styleMusicLabel(label, label->font().pixelSize(), ui::withOpacity(ui::nasTheme(label).colors.onSurface, label->property(kOpacity).toDouble()));
    };
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    if (following) apply();
    else ui::followScheme(label, apply);
}

}  // namespace nas::music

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
constexpr char kError[] = "musicTextError";

// The label's colour from the theme in force (the error colour, or the text colour at `opacity`), now and again on
// every switch of scheme; a later call changes what it follows.
void followMusicColour(QLabel* label, int pixelSize, double opacity, bool error) {
    const bool following = label->property(kOpacity).isValid();
    label->setProperty(kOpacity, opacity);
    label->setProperty(kError, error);
    const auto apply = [label] {
        const ui::NasColorScheme& colours = ui::nasTheme(label).colors;
        styleMusicLabel(label, label->font().pixelSize(),
                        label->property(kError).toBool() ? colours.error : ui::withOpacity(colours.onSurface, label->property(kOpacity).toDouble()));
    };
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    if (following) apply();
    else ui::followScheme(label, apply);
}

}  // namespace

void styleMusicLabel(QLabel* label, int pixelSize, double onSurfaceOpacity) { followMusicColour(label, pixelSize, onSurfaceOpacity, false); }

void styleMusicErrorLabel(QLabel* label, int pixelSize) { followMusicColour(label, pixelSize, 1, true); }

}  // namespace nas::music

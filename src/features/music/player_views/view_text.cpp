#include "features/music/player_views/view_text.h"

#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/paint/plain_text.h"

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

}  // namespace nas::music

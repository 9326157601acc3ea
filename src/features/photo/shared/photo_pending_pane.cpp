/*
 * Builds a centred placeholder with an icon above a title and a hint. The constructor stacks them
 * in one column, and the texts and the icon all use the secondary text colour.
 */
#include "features/photo/shared/photo_pending_pane.h"

#include "nas_core/i18n.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QPainter>
#include <QVBoxLayout>

namespace nas {

namespace {

// The icon follows the secondary text colour of the window it is shown in.
class SecondaryIcon : public QWidget {
public:
    SecondaryIcon(ui::NasIcon icon, int size) : _icon(icon) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The colour is resolved against this widget at each paint, so a changed colour shows with
        // the next repaint and nothing is cached.
        ui::paintIcon(painter, _icon, QRectF(rect()), ui::NasTextColor::secondary().resolve(this));
    }

private:
    ui::NasIcon _icon;
};

}  // namespace

PhotoPendingPane::PhotoPendingPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("photoPendingPane"));
    auto* column = new QVBoxLayout(this);
    // This stretch and the equal one at the end share the spare height, which centres the group
    // vertically.
    column->addStretch(1);
    column->addWidget(new SecondaryIcon(ui::NasIcon::construction, 48), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* title = ui::kept(ui::makeLabel({}, 16, QFont::Medium, ui::NasTextColor::secondary()), ui::translated("common.pending"));
    // Centres the lines of text inside the label; the alignment given to addWidget centres the
    // label itself in the column.
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = ui::kept(ui::makeLabel({}, 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("common.pendingHint"));
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace nas

#include "moc_photo_pending_pane.cpp"

/*
 * Builds the card for one account from its JSON record: avatar, name, status chips, scopes, an
 * info line and the action buttons. The constructor reads the record and lays everything out once,
 * with the actions at the end of the main row. After that, resizing only moves the actions between
 * that row and the text column. The chips hold a colour function instead of a colour and ask it
 * again at each paint, so they follow the theme in force at that moment.
 */
#include "features/accounts/account_info_card.h"

#include "features/accounts/account_records.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace nas {
namespace {

const QColor kActiveGreen = ui::argb(0xFF22C55E);

// The round avatar of the card.
class Avatar : public QWidget {
public:
    explicit Avatar(bool disabled) : _disabled(disabled) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ui::NasColorScheme& c = ui::nasTheme(this).colors;
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withOpacity(c.primary, 0.16));
        painter.drawEllipse(rect());
        // A 20 pixel icon set in by 10 on each side sits in the middle of the 40 pixel circle.
        ui::paintIcon(painter, _disabled ? ui::NasIcon::personOff : ui::NasIcon::person, QRectF(10, 10, 20, 20), c.primary);
    }

private:
    bool _disabled;
};

ui::NasIconButton* cardIcon(ui::NasIcon icon, const char* tooltipKey, const char* name, std::function<void()> onPressed) {
    // The radius is half the box, which makes the button's ground a circle.
    auto* button = new ui::NasIconButton(icon, {.box = 36, .iconSize = 20, .radius = 18}, nas::tr(QLatin1String(tooltipKey)), std::move(onPressed));
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

// The font is set on the widget itself because sizeHint measures with it and paintEvent draws with
// it; a different font in either place would cut the text off or leave it loose.
StatusChip::StatusChip(const QString& text, ColorOf color, QWidget* parent) : QWidget(parent), _text(text), _color(std::move(color)) {
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StatusChip::sizeHint() const {
    // Eight pixels of room left and right, four above and below, and one more on each side for the
    // outline: a text 40 wide and 13 high gives a chip of 58 by 23.
    return {fontMetrics().horizontalAdvance(_text) + 16 + 2, fontMetrics().height() + 8 + 2};
}

namespace {

// Used for both the fill and the choice of text colour, which must agree for the words to stay
// readable.
constexpr double kChipTint = 0.12;

// The chip's own ground: a tint of its colour on the scheme's panel colour, opaque, so that its words read the same
// over whatever the card stands on (a see-through card lets the backdrop's glows through).
QColor chipFill(const ui::NasColorScheme& scheme, const QColor& hue) {
    return ui::compositeOver(ui::withOpacity(hue, kChipTint), scheme.surfaceContainerHighestOrSurface());
}

}  // namespace

void StatusChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = _color(this);
    const ui::NasColorScheme& scheme = ui::nasTheme(this).colors;
    const QColor fill = chipFill(scheme, color);
    // Half a pixel in on each side, so that a one pixel outline falls on whole pixels and is not
    // cut at the widget's edge.
    ui::paintRoundedBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, fill, ui::withOpacity(color, 0.40));
    // The text colour is worked out by the scheme for this hue at this tint, not taken from the
    // hue directly.
    painter.setPen(scheme.chipText(color, kChipTint));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, _text);
}

AccountInfoCard::AccountInfoCard(const Json& user, Actions actions, QWidget* parent) : QWidget(parent) {
    setObjectName("accountInfoCard");
    const bool disabled = lenient::isTrue(user, "disabled");
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new Avatar(disabled), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    ui::NasElidedLabel* name = ui::makeLabel(accountText(user, "username"), 22, QFont::Normal, ui::NasTextColor::onSurface());
    name->setObjectName("cardName");
    titleRow->addWidget(name, 0);
    // The explicit ColorOf gives both arms of the choice one type; a function and a lambda have
    // none in common here.
    auto* status = new StatusChip(nas::tr(disabled ? "accounts.disabledState" : "accounts.active"),
                                  disabled ? StatusChip::ColorOf(ui::nasDanger) : [](const QWidget*) { return kActiveGreen; });
    status->setObjectName("cardStatus");
    titleRow->addWidget(status, 0, Qt::AlignVCenter);
    if (lenient::isTrue(user, "totpEnabled")) {
        auto* twoFactor = new StatusChip(QStringLiteral("2FA"), [](const QWidget* w) { return ui::nasTheme(w).colors.primary; });
        twoFactor->setObjectName("cardTwoFactor");
        titleRow->addWidget(twoFactor, 0, Qt::AlignVCenter);
    }
    // Takes up the spare width, so the name and its chips stay together at the left.
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    const QStringList scopes = accountTextList(user, "scopes");
    // Without scopes no widget is added at all, since even an empty one would cost the column
    // another 6 pixels of spacing.
    if (!scopes.isEmpty()) {
        auto* chips = new QWidget;
        chips->setObjectName("cardScopes");
        auto* flow = new ui::NasFlowLayout(6, chips);
        for (const QString& scope : scopes) flow->addWidget(new StatusChip(scope, ui::nasTextSecondary));
        column->addWidget(chips);
    }
    const QString line = userInfoLine(user);
    if (!line.isEmpty()) {
        ui::NasElidedLabel* info = ui::makeLabel(line, 12, QFont::Normal, ui::NasTextColor::secondary());
        info->setObjectName("cardInfoLine");
        column->addWidget(info);
    }
    // The column alone stretches, so the avatar and the actions keep their own widths and the text
    // gets the rest.
    row->addLayout(column, 1);

    // The label follows the account's present state, while both states share one callback.
    auto* toggle = new ui::NasButton(nas::tr(disabled ? "ui.accounts.007" : "ui.accounts.008"), ui::NasButton::Variant::text,
                                     std::move(actions.toggleDisabled));
    toggle->setObjectName("cardToggleDisabled");
    // The actions sit close together so that the card still fits the detail pane of the narrowest two-pane window.
    _actions = new QWidget;
    _actions->setObjectName("cardActions");
    auto* trailing = new QHBoxLayout(_actions);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(0);
    trailing->addWidget(toggle, 0, Qt::AlignTop);
    trailing->addWidget(cardIcon(ui::NasIcon::edit, "accounts.edit", "cardEdit", std::move(actions.edit)), 0, Qt::AlignTop);
    trailing->addWidget(cardIcon(ui::NasIcon::deleteIcon, "common.delete", "cardDelete", std::move(actions.remove)), 0, Qt::AlignTop);
    auto* refresh = new ui::NasRefreshButton(std::move(actions.refresh));
    refresh->setObjectName("cardRefresh");
    trailing->addWidget(refresh, 0, Qt::AlignTop);
    // Kept for placeActions, which moves the actions between these two layouts. They start in the
    // row, so _actionsBelow has to be false until the first move.
    _row = row;
    _column = column;
    row->addWidget(_actions, 0, Qt::AlignTop);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 8);
    outer->addWidget(new ui::NasCard(content));
}

void AccountInfoCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Measured on the whole widget, including the outer margins of 16 on each side; at exactly
    // kActionsBelowWidth the actions stay in the row.
    placeActions(width() < kActionsBelowWidth);
}

void AccountInfoCard::placeActions(bool below) {
    // Most resizes do not cross the threshold, and the layouts are then left alone.
    if (below == _actionsBelow) return;
    _actionsBelow = below;
    (below ? _row : _column)->removeWidget(_actions);
    // The actions have just been taken out of the layout they were in. Both layouts belong to the
    // same content widget, so the buttons keep their parent, state and callbacks. In the column
    // they become the last entry, below the info line.
    if (below) _column->addWidget(_actions, 0, Qt::AlignLeft);
    else _row->addWidget(_actions, 0, Qt::AlignTop);
}

}  // namespace nas

#include "moc_account_info_card.cpp"

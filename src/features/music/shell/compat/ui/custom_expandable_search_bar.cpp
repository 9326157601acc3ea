/*
 * Switches between a search button and an inline text field, keeping the field and the owner's
 * text controller in step. Typing goes from the editor to the controller and then to onChanged; a
 * change made in the controller comes back into the editor without calling onChanged. Both halves
 * are built once and setExpanded only swaps their visibility. The controller may be null, but one
 * that is given is not owned and must stay alive as long as the bar can be used.
 */
#include "features/music/shell/compat/ui/custom_expandable_search_bar.h"

#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace nas::music {

namespace {

ui::NasIconButton* smallButton(ui::NasIcon icon, const QString& tooltip, std::function<void()> onPressed) {
    return new ui::NasIconButton(icon, {.box = 24, .iconSize = 16, .radius = 12, .iconColor = std::nullopt}, tooltip, std::move(onPressed));
}

}  // namespace

CustomExpandableSearchBar::CustomExpandableSearchBar(ui::NasTextController* text, const QString& hint, Callbacks callbacks, int height,
                                                     bool initiallyExpanded, QWidget* parent)
    : QWidget(parent), _text(text), _callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("musicExpandableSearch"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    // The button is at least 32 wide even in a lower bar: a height of 28 still gives a box of 32.
    _open = new ui::NasIconButton(ui::NasIcon::search, {.box = std::max(height, 32), .iconSize = 20, .radius = 999, .iconColor = std::nullopt},
                                  QString(), [this] { setExpanded(true); });
    _open->setObjectName(QStringLiteral("musicSearchOpen"));
    row->addWidget(_open);

    _field = new QWidget;
    _field->setFixedSize(kFieldWidth, height);
    auto* fieldRow = new QHBoxLayout(_field);
    fieldRow->setContentsMargins(8, 0, 2, 0);
    fieldRow->setSpacing(4);
    fieldRow->addWidget(new ui::NasIconView(ui::NasIcon::search, 16, std::nullopt));
    _editor = new QLineEdit;
    _editor->setObjectName(QStringLiteral("musicSearchEditor"));
    _editor->setFrame(false);
    _editor->setPlaceholderText(hint);
    QFont small = _editor->font();
    small.setPixelSize(12);
    _editor->setFont(small);
    QPalette palette = _editor->palette();
    // The rounded background is painted by the bar itself, behind the field; an opaque editor base
    // would cover it.
    palette.setColor(QPalette::Base, Qt::transparent);
    _editor->setPalette(palette);
    fieldRow->addWidget(_editor, 1);
    if (_callbacks.onSubmitted) {
        _submit = smallButton(ui::NasIcon::arrowForward, QString(), [this] {
            if (_callbacks.onSubmitted) _callbacks.onSubmitted(_editor->text());
        });
        _submit->setObjectName(QStringLiteral("musicSearchSubmit"));
        ui::keepToolTip(_submit, textOf("search"));
        fieldRow->addWidget(_submit);
    }
    _close = smallButton(ui::NasIcon::close, QString(), [this] { collapseAndClear(); });
    _close->setObjectName(QStringLiteral("musicSearchClose"));
    fieldRow->addWidget(_close);
    row->addWidget(_field);

    if (_text) _editor->setText(_text->text());
    // textEdited fires for the user's input only, not for setText, so text arriving from the
    // controller is not reported as typing.
    connect(_editor, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (_text) _text->setText(typed);
        if (_callbacks.onChanged) _callbacks.onChanged(typed);
    });
    connect(_editor, &QLineEdit::returnPressed, this, [this] {
        if (_callbacks.onSubmitted) _callbacks.onSubmitted(_editor->text());
    });
    if (_text) {
        connect(_text, &ui::NasTextController::textChanged, this, [this](const QString& now) {
            // While typing, the controller holds the same text already; setting it again would
            // move the cursor to the end.
            if (_editor->text() != now) _editor->setText(now);
        });
    }
    _expanded = !initiallyExpanded;  // so that the first call lays the bar out
    setExpanded(initiallyExpanded);
}

// Item 0 of the row is the stretch added first in the constructor. With a fixed width it takes the
// spare room and pushes the field to the right; without one, the field takes that room.
void CustomExpandableSearchBar::setFieldWidth(std::optional<int> width) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (width) {
        _field->setFixedWidth(*width);
        row->setStretch(0, 1);
        row->setStretchFactor(_field, 0);
    } else {
        // Lifts the limits that setFixedWidth left on both minimum and maximum; the fixed height
        // stays.
        _field->setMinimumWidth(0);
        _field->setMaximumWidth(QWIDGETSIZE_MAX);
        _field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setStretch(0, 0);
        row->setStretchFactor(_field, 1);
    }
}

// Does nothing when the state is unchanged, so opening an open bar does not take the focus again.
void CustomExpandableSearchBar::setExpanded(bool expanded) {
    if (_expanded == expanded) return;
    _expanded = expanded;
    _open->setVisible(!expanded);
    _field->setVisible(expanded);
    if (expanded) _editor->setFocus(Qt::OtherFocusReason);
    update();
}

// Clearing the editor does not emit textEdited, so onChanged is called by hand with an empty text,
// after onClear. The bar folds last, so expanded() is still true during both callbacks.
void CustomExpandableSearchBar::collapseAndClear() {
    _editor->clear();
    if (_text) _text->clear();
    if (_callbacks.onClear) _callbacks.onClear();
    if (_callbacks.onChanged) _callbacks.onChanged(QString());
    setExpanded(false);
}

void CustomExpandableSearchBar::paintEvent(QPaintEvent*) {
    if (!_expanded) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::nasTheme(this).colors.surfaceContainerHighestOrSurface());
    // Uses the field's geometry rather than the whole bar, which can be wider than the field.
    painter.drawRoundedRect(QRectF(_field->geometry()), 6, 6);
}

}  // namespace nas::music

/*
 * Builds the shared parts of the account pages: a label limited to a few lines, list rows, a
 * captioned input and two-button dialogs. ClampedLabel breaks its text in linesFor(), which both
 * its height and its painting use, so the two agree. Dialogs are made by accountsDialog(), and
 * confirmedDialog() awaits their result. Where confirming has to send something,
 * confirmBySubmitting() first swaps the confirm handler, so that the dialog is accepted only once
 * the send was taken.
 */
#include "features/accounts/account_widgets.h"

#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QVBoxLayout>

namespace nas {

QWidget* accountsDivider(Qt::Orientation orientation) { return new ui::NasDivider(orientation); }

// A maxLines of 0 or less becomes 1: linesFor() finds the last allowed line by an equality test,
// which 0 would never meet, and the text would run on uncut.
ClampedLabel::ClampedLabel(const QString& text, int pixelSize, ui::NasTextColor color, int maxLines, QWidget* parent)
    : QWidget(parent), _text(text), _color(std::move(color)), _maxLines(std::max(1, maxLines)) {
    QFont f = font();
    f.setPixelSize(pixelSize);
    setFont(f);
    // Lets clicks and hovering reach the widget underneath, such as the row that holds the label.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Its height is what its lines take at its width: a fixed height would hold it to its size hint's one line, and
    // a layout would place the lines after the first below it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedLabel::setColor(ui::NasTextColor color) {
    _color = std::move(color);
    update();
}

QStringList ClampedLabel::linesFor(int width) const {
    QStringList lines;
    if (_text.isEmpty() || width <= 0) return lines;
    // Line breaks of the text are blanks here: the label has its own few lines.
    QString flat = _text;
    // One character for one, so the positions the layout reports also fit the text they are cut
    // from.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // A line needs its width before its start and length mean anything, and before the next line
    // is created.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() + 1 == _maxLines) {
            // The last allowed line takes all the text that is left and elides it if it is too
            // long. With _maxLines at 2, the first line is an ordinary break and the second starts
            // where that one stopped.
            lines << fontMetrics().elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int ClampedLabel::heightForWidth(int width) const {
    // An empty text or a width of 0 gives no lines but keeps the height of one, so the label does
    // not collapse.
    return std::max<int>(1, int(linesFor(width).size())) * fontMetrics().lineSpacing();
}

QSize ClampedLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(_text), fontMetrics().lineSpacing()}; }

// A least width of 0 lets a layout squeeze the label, which then wraps or elides.
QSize ClampedLabel::minimumSizeHint() const { return {0, fontMetrics().lineSpacing()}; }

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(_color.resolve(this));
    int y = 0;
    for (const QString& line : linesFor(width())) {
        painter.drawText(QRect(0, y, width(), fontMetrics().lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += fontMetrics().lineSpacing();
    }
}

// The text column alone stretches, so the icon and the trailing widget keep to their own widths at
// the sides. The layout makes trailing a child of the row; null leaves its place out.
AccountRow::AccountRow(const QString& title, const QString& subtitle, Look look, QWidget* trailing, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(look.margins);
    row->setSpacing(16);
    _icon = new ui::NasIconView(look.icon, 18, look.iconColor);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    _title = ui::makeLabel(title, 14, QFont::Normal, ui::NasTextColor::onSurface());
    _title->setObjectName("rowTitle");
    text->addWidget(_title);
    _subtitle = new ClampedLabel(subtitle, 12, ui::NasTextColor::secondary(), look.subtitleLines);
    _subtitle->setObjectName("rowSubtitle");
    text->addWidget(_subtitle);
    row->addLayout(text, 1);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
}

QString AccountRow::title() const { return _title->text(); }
QString AccountRow::subtitle() const { return _subtitle->text(); }

TapRow::TapRow(std::function<void()> onTap, QWidget* parent) : ui::NasPressable(std::move(onTap), parent) {
    setFocusPolicy(Qt::TabFocus);
    // A row gives way to its room down to its content's least width, not only to its size hint as a button does: a
    // long name in it ends in an ellipsis instead of pushing what stands beside it past the window.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

void TapRow::paintEvent(QPaintEvent*) {
    const double hover = hoverValue();
    if (hover <= 0) return;
    QPainter painter(this);
    // The tint grows with the hover value: at 0.5 it has an opacity of 2 %, at 1 it has 4 %.
    painter.fillRect(rect(), ui::withOpacity(ui::nasTheme(this).colors.onSurface, 0.04 * hover));
}

// The returned box has no parent yet, so the caller must place it. The field is the box's child
// and lasts only as long as the box does.
LabelledField labelledField(const QString& caption, const QString& initial, const std::optional<QString>& help) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(ui::makeLabel(caption, 12, QFont::Medium, ui::NasTextColor::secondary()));
    auto* field = new QLineEdit(initial);
    column->addWidget(field);
    if (help) column->addWidget(ui::makeLabel(*help, 12, QFont::Normal, ui::NasTextColor::secondary()));
    return {box, field};
}

ui::NasTitledDialog* accountsDialog(QWidget* parent, ui::TextSource title, QWidget* body, ui::TextSource confirmLabel,
                                    std::optional<int> width) {
    auto* dialog = new ui::NasTitledDialog(std::move(title), parent);
    if (width) body->setFixedWidth(ui::NasTitledDialog::bodyWidthFor(parent, *width));
    dialog->setBody(body);
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }),
                            ui::translated("common.cancel"));
    cancel->setObjectName("dialogCancel");
    auto* confirm = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [dialog] { dialog->accept(); }),
                             std::move(confirmLabel));
    // confirmBySubmitting() finds the button by this name, so the two must change together.
    confirm->setObjectName("dialogConfirm");
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(confirm);
    return dialog;
}

QCoro::Task<bool> confirmedDialog(ui::NasTitledDialog* dialog) {
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // An empty result compares unequal to Accepted, so a dialog that ended without a code counts
    // as not confirmed.
    co_return code == QDialog::Accepted;
}

namespace {

// Parameters are taken by value, because the coroutine goes on after the call that started it and
// its frame must keep them. The guarded pointers turn null if the dialog or the button is deleted
// during the send, hence the checks after the wait.
QCoro::Task<void> submitFromDialog(QPointer<ui::NasTitledDialog> dialog, QPointer<ui::NasButton> confirm,
                                   std::function<QCoro::Task<bool>()> submit) {
    if (!dialog || !confirm) co_return;
    // Kept for a send that is refused: it starts a new run of this coroutine with the same submit.
    const std::function<void()> pressed = [dialog, confirm, submit] { runDetached(submitFromDialog(dialog, confirm, submit)); };
    confirm->setOnPressed({});  // one send at a time
    const bool taken = co_await submit();
    if (!dialog) co_return;
    if (taken) co_return dialog->accept();
    // A result of false leaves the dialog open with its input, and the button can be pressed
    // again.
    if (confirm) confirm->setOnPressed(pressed);
}

}  // namespace

// Meant for a dialog from accountsDialog(), whose confirm handler would accept at once; this one
// replaces it. A dialog without that button is left as it is.
void confirmBySubmitting(ui::NasTitledDialog* dialog, std::function<QCoro::Task<bool>()> submit) {
    QPointer<ui::NasButton> confirm = dialog->findChild<ui::NasButton*>(QStringLiteral("dialogConfirm"));
    if (!confirm) return;
    confirm->setOnPressed([dialog = QPointer<ui::NasTitledDialog>(dialog), confirm, submit] {
        runDetached(submitFromDialog(dialog, confirm, submit));
    });
}

ui::NasButton* iconTextButton(ui::NasIcon icon, const QString& label, std::function<void()> onPressed) {
    auto* button = new ui::NasButton(label, ui::NasButton::Variant::text, std::move(onPressed));
    button->setLeadingIcon(icon, 16);
    return button;
}

}  // namespace nas

#include "moc_account_widgets.cpp"

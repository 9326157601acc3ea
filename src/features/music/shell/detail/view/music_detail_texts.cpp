#include "features/music/shell/detail/view/music_detail_texts.h"

#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextLayout>
#include <QVBoxLayout>

namespace nas::music {

QString elidedToLines(const QString& text, const QFont& font, int width, int lines) {
    if (width <= 0 || lines <= 0) return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QString out;
    for (int n = 1;; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (n == lines) {
            QString rest = text.mid(line.textStart()).simplified();
            const QString last = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            layout.endLayout();
            return out + last;
        }
        out += text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return text;
}

namespace {

// Wrapped plain text in the theme's on-surface colour at 75%, resolved when painted (the label may be built before
// it joins its window's theme).
class FadedText final : public QLabel {
public:
    FadedText() {
        ui::usePlainText(this);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QColor ink = ui::withOpacity(ui::nasTheme(this).colors.onSurface, 0.75);
        if (palette().color(QPalette::WindowText) != ink) {
            QPalette faded = palette();
            faded.setColor(QPalette::WindowText, ink);
            setPalette(faded);
        }
        QLabel::paintEvent(event);
    }
};

}  // namespace

MusicMetaLine::MusicMetaLine(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicMetaLine"));
    const QString shown = value.trimmed();
    if (shown.isEmpty()) {
        setVisible(false);
        setFixedHeight(0);
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 6);
    row->setSpacing(0);
    auto* name = ui::makeLabel(label, 12, QFont::Normal, ui::NasTextColor::secondary());
    name->setFixedWidth(64);
    row->addWidget(name, 0, Qt::AlignTop);
    _value = ui::makeLabel(shown, 12, QFont::Normal, ui::NasTextColor::onSurface());
    row->addWidget(_value, 1, Qt::AlignTop);
}

MusicIntroSection::MusicIntroSection(const QString& title, const QString& text, bool expanded, std::function<void()> onToggle, QMargins padding,
                                     QWidget* parent)
    : QWidget(parent), _text(text.trimmed()), _expanded(expanded) {
    setObjectName(QStringLiteral("musicIntroSection"));
    if (_text.isEmpty()) {
        setVisible(false);
        setFixedHeight(0);
        return;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding);
    column->setSpacing(0);
    column->addWidget(ui::makeLabel(title, 14, QFont::Bold, ui::NasTextColor::onSurface()));
    column->addSpacing(8);
    _body = new FadedText;
    QFont font = _body->font();
    font.setPixelSize(12);
    _body->setFont(font);
    _body->setText(_text);
    column->addWidget(_body);
    _toggle = new ui::NasButton(QString(), ui::NasButton::Variant::text, std::move(onToggle));
    _toggle->setMinimumHeight(32);
    column->addWidget(_toggle, 0, Qt::AlignLeft);
    setExpanded(expanded);
}

void MusicIntroSection::setExpanded(bool expanded) {
    _expanded = expanded;
    if (!_toggle) return;
    _toggle->setText(expanded ? MusicCompatTr::tr(QStringLiteral("collapse")) : MusicCompatTr::tr(QStringLiteral("expand")));
    _toggle->setFixedWidth(_toggle->sizeHint().width());
    fit();
}

void MusicIntroSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit();
}

// Folded, the text keeps four lines, the last one ending in an ellipsis; open, all of it.
void MusicIntroSection::fit() {
    if (!_body) return;
    // The section's own width: the text's label is laid out after this runs.
    const QMargins margins = layout()->contentsMargins();
    const int width = this->width() - margins.left() - margins.right();
    const QString shown = _expanded ? _text : elidedToLines(_text, _body->font(), width, kFoldedLines);
    if (_body->text() != shown) _body->setText(shown);
}

}  // namespace nas::music

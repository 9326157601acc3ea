#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>

class QLabel;

namespace nas::ui {
class NasButton;
class NasElidedLabel;
}  // namespace nas::ui

namespace nas::music {

// `text` cut after `lines` lines of `width`, the last one ending in an ellipsis; the whole text when it fits.
QString elidedToLines(const QString& text, const QFont& font, int width, int lines);

// "label  value" on one line of a detail page, the label in a 64 wide column; nothing at all for a blank value.
class MusicMetaLine : public QWidget {
public:
    MusicMetaLine(const QString& label, const QString& value, QWidget* parent = nullptr);
    ui::NasElidedLabel* valueLabel() const { return _value; }

private:
    ui::NasElidedLabel* _value = nullptr;
};

// A titled introduction of a detail page: four lines and "展开" while folded, all of it and "收起" while open (the
// page keeps the flag); nothing at all for a blank text.
class MusicIntroSection : public QWidget {
public:
    static constexpr int kFoldedLines = 4;
    static constexpr int kToggleMs = 180;

    MusicIntroSection(const QString& title, const QString& text, bool expanded, std::function<void()> onToggle, QMargins padding = {},
                      QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool expanded() const { return _expanded; }
    QLabel* body() const { return _body; }
    ui::NasButton* toggleButton() const { return _toggle; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString _text;
    bool _expanded = false;
    QLabel* _body = nullptr;
    ui::NasButton* _toggle = nullptr;
};

}  // namespace nas::music

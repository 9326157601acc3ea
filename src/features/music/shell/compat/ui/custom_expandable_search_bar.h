#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace nas::ui {
class NasIconButton;
class NasTextController;
}  // namespace nas::ui

namespace nas::music {

// A search icon that opens into a small field: 180 wide, a search mark in front, and at its end a submit arrow
// (only with a submit callback) and a close button that clears the text and folds the field away again. The
// text lives in the owner's text controller.
class CustomExpandableSearchBar : public QWidget {
public:
    static constexpr int kFieldWidth = 180;

    struct Callbacks {
        std::function<void(const QString&)> onChanged;
        std::function<void()> onClear;
        std::function<void(const QString&)> onSubmitted;  // none: no arrow, and Enter does nothing
    };

    CustomExpandableSearchBar(ui::NasTextController* text, const QString& hint, Callbacks callbacks, int height,
                              bool initiallyExpanded, QWidget* parent = nullptr);

    bool expanded() const { return _expanded; }
    // The open field's width: 180 by default; none lets it fill the row.
    void setFieldWidth(std::optional<int> width);
    void setExpanded(bool expanded);
    QLineEdit* editor() const { return _editor; }
    ui::NasIconButton* openButton() const { return _open; }
    ui::NasIconButton* submitButton() const { return _submit; }
    ui::NasIconButton* closeButton() const { return _close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void collapseAndClear();

    ui::NasTextController* _text;
    Callbacks _callbacks;
    bool _expanded = false;
    ui::NasIconButton* _open;
    QWidget* _field;
    QLineEdit* _editor;
    ui::NasIconButton* _submit = nullptr;
    ui::NasIconButton* _close;
};

}  // namespace nas::music

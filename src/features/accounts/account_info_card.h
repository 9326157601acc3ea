#pragma once

#include "nas_core/api/json/json_value.h"

#include <QColor>
#include <QWidget>

class QBoxLayout;

#include <functional>

namespace nas {

// A small status word on a tinted rounded box: the text in its colour at 11 pixels, semi-bold, on the colour at
// 12 % with a border of it at 40 %. The colour is read from the theme when painting.
class StatusChip : public QWidget {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor(const QWidget*)>;

    StatusChip(const QString& text, ColorOf color, QWidget* parent = nullptr);
    const QString& text() const { return _text; }
    QColor color() const { return _color(this); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    ColorOf _color;
};

// The selected user's card: avatar, name with status chips, scope chips, the line of phone, remark and last
// sign-in, and the actions (enable or disable, edit, delete, refresh). In a narrow card the actions go below the
// texts, so that the name keeps the card's width.
class AccountInfoCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggleDisabled, edit, remove, refresh;
    };
    static constexpr int kActionsBelowWidth = 600;

    AccountInfoCard(const Json& user, Actions actions, QWidget* parent = nullptr);
    bool actionsBelow() const { return _actionsBelow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeActions(bool below);

    QBoxLayout* _row;
    QBoxLayout* _column;
    QWidget* _actions;
    bool _actionsBelow = false;
};

}  // namespace nas

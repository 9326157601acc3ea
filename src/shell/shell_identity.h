#pragma once

#include "nas_ui/surfaces/nas_panel.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

namespace nas {

class ApiSession;

// The server address as the brand view shows it: without a leading "http://" or "https://".
QString serverAddressLabel(const QString& baseUrl);
// The avatar letter: the first character of the name upper-cased, "B" for an empty name.
QString avatarLetter(const QString& userName);

// The round avatar with the user's letter, tinted with the theme's primary colour.
class ShellAvatar : public QWidget {
    Q_OBJECT
public:
    ShellAvatar(const QString& letter, int size, QWidget* parent = nullptr);
    const QString& letter() const { return _letter; }
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _letter;
    int _size;
};

// The application icon, with the product name and the server address unless compact.
QWidget* makeBrandView(const ApiSession& session, bool compact, QWidget* parent = nullptr);

// The signed-in user's card: avatar (and name unless compact) on a panel; a click calls `onTap`.
class ShellAccountCard : public ui::NasPanel {
    Q_OBJECT
public:
    ShellAccountCard(const ApiSession& session, bool compact, std::function<void()> onTap, QWidget* parent = nullptr);
    ShellAvatar* avatar() const { return _avatar; }
    // The name label, or null when compact.
    QLabel* nameLabel() const { return _name; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> _onTap;
    ShellAvatar* _avatar = nullptr;
    QLabel* _name = nullptr;
};

}  // namespace nas

/*
 * Builds the two parts of the shell that tell the user which server they use and as whom: the
 * brand column and the account card with its letter avatar. Both read the session once, while they
 * are built, and connect to none of its signals. A later change of address or user therefore shows
 * only in newly built widgets.
 */
#include "shell/shell_identity.h"

#include "core/api_session.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_panel.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace nas {

QString serverAddressLabel(const QString& baseUrl) {
    static const QRegularExpression scheme(QStringLiteral("^https?://"));
    return QString(baseUrl).remove(scheme);
}

QString avatarLetter(const QString& userName) {
    return userName.isEmpty() ? QStringLiteral("B") : userName.left(1).toUpper();
}

ShellAvatar::ShellAvatar(const QString& letter, int size, QWidget* parent)
    : QWidget(parent), _letter(letter), _size(size) {
    setFixedSize(size, size);
}

void ShellAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    // The tint on the panel's own colour, not on the backdrop's glow: the letter in primary reads on it.
    p.setPen(Qt::NoPen);
    p.setBrush(ui::compositeOver(ui::withOpacity(c.seedOrPrimary(), 0.18), c.surfaceContainerHighest));
    p.drawEllipse(rect());
    QFont font = p.font();
    // Whole-number arithmetic, multiplied before it is divided: the card's avatar of 28 gives 112
    // / 9 = 12 pixels.
    font.setPixelSize(_size * 4 / 9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(c.primary);
    p.drawText(rect(), Qt::AlignCenter, _letter);
}

QWidget* makeBrandView(const ApiSession& session, bool compact, QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName("shellBrand");
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 4, 0, 4);
    auto* icon = new QLabel(view);
    icon->setFixedSize(32, 32);
    icon->setPixmap(QPixmap(QStringLiteral(":/assets/branding/app_icon.png"))
                        .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    if (!compact) {
        column->addWidget(ui::makeLabel(QStringLiteral("VidiZovOs"), 12, QFont::Bold, ui::NasTextColor::onSurface()));
        column->addWidget(ui::makeLabel(serverAddressLabel(session.baseUrl()), 11, QFont::Normal,
                                        ui::NasTextColor::secondary()));
    }
    return view;
}

ShellAccountCard::ShellAccountCard(const ApiSession& session, bool compact, std::function<void()> onTap,
                                   QWidget* parent)
    : ui::NasPanel(nullptr, QMargins(8, 8, 8, 8), std::nullopt, std::nullopt, parent), _onTap(std::move(onTap)) {
    setObjectName("shellAccountCard");
    setRadiusFactor(0.6);
    setCursor(Qt::PointingHandCursor);
    // Without a user name the card still gets a full layout: the empty string yields the letter
    // "B" and, unless compact, a dash for the name.
    const QString name = session.userName().value_or(QString());
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    _avatar = new ShellAvatar(avatarLetter(name), 28);
    // Compact, the avatar takes the row's whole stretch so that it can sit in its middle;
    // otherwise it takes none and leaves the spare width to the name.
    row->addWidget(_avatar, compact ? 1 : 0, compact ? Qt::AlignHCenter : Qt::AlignLeft);
    if (!compact) {
        _name = ui::makeLabel(name.isEmpty() ? QStringLiteral("—") : name, 13, QFont::Medium,
                              ui::NasTextColor::onSurface());
        row->addWidget(_name, 1);
    }
    setChild(content);
}

void ShellAccountCard::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the card cancels the click, and an empty callback is skipped, since
    // calling one would throw.
    if (rect().contains(event->position().toPoint()) && _onTap) _onTap();
    ui::NasPanel::mouseReleaseEvent(event);
}

}  // namespace nas

#include "moc_shell_identity.cpp"

#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace nas::sweep {

// One thing a person would see wrong on a page, named so that it can be found: the check that saw it, the widget
// (its class and object name, with the named widgets around it) and the text it concerns.
struct Finding {
    QString check;
    QString widget;
    QString text;
    QString detail;
};

// The checks, by the names findings and the table of known open faults use.
namespace check {
inline const QString outside = QStringLiteral("outside");      // past the window (a dialog: the screen or its window)
inline const QString cut = QStringLiteral("cut");              // text wider or taller than its room, without ellipsis
inline const QString ellipsis = QStringLiteral("ellipsis");    // an ellipsis where the text had room or kept nothing, or on a button
inline const QString overlap = QStringLiteral("overlap");      // text or icons of two widgets (or one's) over each other
inline const QString crowded = QStringLiteral("crowded");      // an icon of a widget over or against another of its marks
inline const QString contrast = QStringLiteral("contrast");    // text against the pixels behind it below 4.5:1 (3:1 large)
inline const QString language = QStringLiteral("language");    // a text still in the language before the switch
inline const QString small = QStringLiteral("small");          // a button or field under 24 px
inline const QString box = QStringLiteral("box");              // a widget filled edge to edge with a fixed page colour
inline const QString scrollBar = QStringLiteral("scrollBar");  // a classic scroll bar, not the kit's overlay bar
inline const QString track = QStringLiteral("track");          // a slider's track against the pixels around it below 3:1
inline const QString scrollPlace = QStringLiteral("scrollPlace");  // a view scrolled down, shown at its top after a switch
inline const QString focusRing = QStringLiteral("focusRing");  // a control reached with Tab shows no ring at 3:1
inline const QString outOfView = QStringLiteral("outOfView");  // what an action brought (an error) out of view: scrolled past
inline const QString wider = QStringLiteral("wider");          // a widget laid out past the window's right edge: a width kept from before a resize

// Whether a check reads what the colour scheme paints, so that each scheme is checked for it.
inline bool followsScheme(const QString& name) { return name == contrast || name == box || name == scrollBar || name == track || name == focusRing; }
}  // namespace check

// What a text in the previous language looks like, for the language check after a switch.
struct LanguageLeftovers {
    // Texts of the previous language's catalogue that the current one does not use.
    QSet<QString> previousOnly;
    // Whether the current language is English: text in Chinese script is then left over unless the server sent it.
    bool english = false;
    // Whether the server's own data holds the text (names and titles are shown as the server wrote them).
    std::function<bool(const QString&)> fromServer;
    // Whether the server sends the text whole as a name (a library "Movies", a genre "剧情"): shown as written even
    // where a catalogue of the previous language has the same words.
    std::function<bool(const QString&)> servedWhole;
};

// Every check on the window or dialog `top` as it stands now. The language check runs when `leftovers` is given.
// With `only`, the widgets of `only` alone are read (a question laid over the window, on the window's pixels).
std::vector<Finding> auditWindow(QWidget* top, const LanguageLeftovers* leftovers = nullptr, const QWidget* only = nullptr);

// A dialog against the screen and the window it belongs to: whole on the screen, no wider or taller than its window.
std::vector<Finding> auditDialogPlace(QWidget* dialog, QWidget* window);

// The answer a dialog gives on Enter (a frame's default button, the kit question's confirm button, else its last
// button) focused the way Tab focuses it: its ring must stand out at 3:1 from the pixels it covers and from those next
// to it. The focus goes back where it was. An answer its dialog shows only in part (scrolled partly out of a list) is
// not read.
std::vector<Finding> auditFocusRing(QWidget* dialog);

// Every kind of control that Tab stops at on `page` (in `window`), one of each, focused the way Tab focuses it: its
// ring must show as a dialog's answer's does. A control shown only in part (scrolled partly out) is not read.
std::vector<Finding> auditTabStops(QWidget* window, QWidget* page);

// Whether `widget` lies wholly under a widget of `top` that paints all of itself over it (a page pushed over the
// window): not shown, so not read.
bool hiddenUnderCover(const QWidget* widget, QWidget* top);

// What a window or dialog shows as words now, widget by widget (the words each paints itself): taken before an action,
// it tells what the action brought.
using ShownWords = QHash<const QWidget*, QString>;
ShownWords shownWords(QWidget* top);

// What an action brought in `top` since `before` (a widget that shows words it did not show then: an error, a state)
// lies wholly in view as `top` stands now: not scrolled past the edge of a view around it, so that it is seen without
// scrolling after the click.
std::vector<Finding> auditBroughtInView(QWidget* top, const ShownWords& before);

// "Class#name" of the widget, after the named widgets around it ("AppShell#shell > … > QLabel#title").
QString widgetPath(const QWidget* widget);

}  // namespace nas::sweep

#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace nas::music {

// A column of 27 letter cells, "#" then "A" to "Z". The current letter is bold in the primary colour; a tap
// reports its letter, or none when it is the current one (a second tap clears the filter).
class CustomLetterFilter : public QWidget {
public:
    static constexpr int kCellWidth = 22;
    static constexpr int kCellHeight = 16;

    CustomLetterFilter(std::optional<QString> current, std::function<void(std::optional<QString>)> onTap, bool alignRight = false,
                       QWidget* parent = nullptr);

    static const QStringList& letters();
    void setCurrent(std::optional<QString> current);
    // The current letter in upper case, or none.
    const std::optional<QString>& current() const { return _current; }
    // The letter of the cell at `pos`, or none between cells.
    std::optional<QString> letterAt(const QPoint& pos) const;
    // What a tap on `letter` reports.
    std::optional<QString> tapResult(const QString& letter) const;
    QRect cellRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QString> _current;
    std::function<void(std::optional<QString>)> _onTap;
    bool _alignRight;
};

}  // namespace nas::music

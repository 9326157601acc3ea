#pragma once

#include <QStringList>
#include <QWidget>

namespace nas {

// The detail page's overview: plain text on roomy lines (1.6 times the font's size). Collapsed, it shows at most
// eight lines, the last ending in an ellipsis when text is left over; expanded, all of it. Its height follows its
// width.
class VideoOverviewText : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedLines = 8;
    static constexpr double kLineHeight = 1.6;

    VideoOverviewText(const QString& text, bool expanded, QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    // The lines as drawn at the current width.
    QStringList shownLines() const { return linesAt(width()); }
    // Collapsed with text left over at `width` (an ellipsis ends the last line).
    bool cutAt(int width) const;
    int lineHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Whether the whole text takes more lines than the collapsed ones at the width now (it changes with the width).
    void longerThanCollapsedChanged(bool longer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every line of the text wrapped at `width`, each line break of the text starting a new one.
    QStringList wrappedAt(int width) const;
    QStringList linesAt(int width) const;

    QString _text;
    bool _expanded;
    bool _longer = false;
};

}  // namespace nas

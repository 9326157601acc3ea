#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace nas {

namespace ui {
class NasElidedLabel;
}

// One help topic: a card whose title row opens and closes the explanation below it.
class HelpTopicTile : public QWidget {
    Q_OBJECT
public:
    HelpTopicTile(const QString& id, const QString& title, const QString& body, QWidget* parent = nullptr);
    bool isExpanded() const;
    void setExpanded(bool expanded);
    QString title() const { return _title; }

private:
    QString _title;
    QWidget* _body;
    class HelpChevron* _chevron;
};

// Seven collapsed help topics under a short subtitle; opening one leaves the others as they are.
class HelpPage : public QWidget {
    Q_OBJECT
public:
    static const std::vector<QString>& topicIds();

    explicit HelpPage(QWidget* parent = nullptr);
    std::vector<HelpTopicTile*> topics() const;
};

}  // namespace nas

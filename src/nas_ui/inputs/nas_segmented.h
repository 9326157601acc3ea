#pragma once

#include "nas_ui/paint/icons.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

namespace nas::ui {

class NasChip;

// Exactly one selected segment out of a fixed row of chips; each chip is named "segment:<value>".
class NasSegmented : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString value;
        QString label;
        NasIcon icon = NasIcon::none;
    };

    NasSegmented(const std::vector<Segment>& segments, const QString& value, std::function<void(const QString&)> onChanged,
                 QWidget* parent = nullptr);
    const QString& value() const { return _value; }
    NasChip* segment(const QString& value) const;

private:
    void select(const QString& value);

    QString _value;
    std::function<void(const QString&)> _onChanged;
    std::map<QString, NasChip*> _chips;
};

}  // namespace nas::ui

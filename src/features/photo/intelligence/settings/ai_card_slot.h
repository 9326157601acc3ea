#pragma once

#include "nas_ui/scope/child_slot.h"

#include <QVBoxLayout>
#include <QWidget>

namespace nas {

// A place in the AI settings column whose card is rebuilt alone when its data changes, so that the fields and
// sliders around it keep focus and position. Hidden while it holds nothing.
class AiCardSlot : public QWidget {
public:
    explicit AiCardSlot(QWidget* parent = nullptr) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        setVisible(false);
    }
    void replace(QWidget* card) {
        ui::replaceChild(this, _card, card);
        setVisible(_card != nullptr);
    }
    QWidget* card() const { return _card; }

private:
    QWidget* _card = nullptr;
};

}  // namespace nas

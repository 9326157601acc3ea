#include "nas_ui/inputs/nas_segmented.h"

#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/inputs/nas_chip.h"

#include "nas_ui/layout/nas_flow_layout.h"

namespace nas::ui {

NasSegmented::NasSegmented(const std::vector<Segment>& segments, const QString& value, std::function<void(const QString&)> onChanged,
                           QWidget* parent)
    : QWidget(parent), _value(value), _onChanged(std::move(onChanged)) {
    // The chips keep their whole words: those that do not fit beside the others go onto another line.
    auto* row = new NasFlowLayout(6, this);
    row->setContentsMargins(0, 0, 0, 0);
    for (const Segment& s : segments) {
        QWidget* icon = s.icon == NasIcon::none ? nullptr : new NasIconView(s.icon, 16);
        auto* chip = new NasChip(s.label, s.value == value, [this, v = s.value](bool) { select(v); }, icon, this);
        chip->setObjectName(QStringLiteral("segment:") + s.value);
        _chips[s.value] = chip;
        row->addWidget(chip);
    }
}

NasChip* NasSegmented::segment(const QString& value) const {
    const auto it = _chips.find(value);
    return it == _chips.end() ? nullptr : it->second;
}

void NasSegmented::select(const QString& value) {
    // A tap on the selected chip keeps it selected.
    for (auto& [v, chip] : _chips) chip->setSelected(v == value);
    if (value == _value) return;
    _value = value;
    if (_onChanged) _onChanged(value);
}

}  // namespace nas::ui

#include "moc_nas_segmented.cpp"

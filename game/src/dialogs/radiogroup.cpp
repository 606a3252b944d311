// radiogroup.cpp -- TRadioGroup.
#include "radiogroup.h"

#include <QVBoxLayout>

namespace game {

// Each button's id equals its index in items, so checkedId serves as ItemIndex. Object names run
// as name+"Item0", name+"Item1" and so on.
TRadioGroup::TRadioGroup(const QString& name, const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), Group(new QButtonGroup(this)) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(name + "Item" + QString::number(i));
        Group->addButton(button, i);
        layout->addWidget(button);
        Buttons << button;
    }
    // idToggled also fires for the button that goes off; only the one turned on emits Click, so
    // one change sends one Click.
    connect(Group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) emit Click();
    });
}

// checkedId is -1 when no button is checked.
int TRadioGroup::ItemIndex() const { return Group->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < Buttons.size()) {
        Buttons[index]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; it lets go only while not exclusive.
    Group->setExclusive(false);
    for (QRadioButton* button : Buttons) button->setChecked(false);
    Group->setExclusive(true);
}

}  // namespace game

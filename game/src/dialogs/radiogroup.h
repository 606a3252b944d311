// radiogroup.h -- TRadioGroup: a captioned group of exclusive choices with one item index (-1 for none),
// as the program's dialogs use them for every option with a fixed set of values.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

namespace game {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& name, const QString& caption, const QStringList& items, QWidget* parent);

    // ItemIndex is the checked item's index, -1 when none is checked.
    int ItemIndex() const;
    // SetItemIndex checks an item; an index outside the items checks none.
    void SetItemIndex(int index);
    int Count() const { return static_cast<int>(Buttons.size()); }
    QRadioButton* Button(int index) const { return Buttons.value(index); }

signals:
    // Click is sent whenever another item becomes checked, by the user or by SetItemIndex.
    void Click();

private:
    QButtonGroup* Group;
    QList<QRadioButton*> Buttons;
};

}  // namespace game

// dialogbuttons.h -- the button rows the program's dialogs build alike.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace game {

// AddButton puts a button with the object name and caption at the end of the row. It does not become
// the default button by taking the focus; a dialog that wants a default sets it.
inline QPushButton* AddButton(QWidget* parent, QBoxLayout* row, const char* name, const char* caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// AddCentredOKButton adds a row to the layout with a lone "OK" button ("ButtonOK") in its middle: the
// dialog's default button, and it accepts the dialog.
inline QPushButton* AddCentredOKButton(QDialog* dialog, QBoxLayout* layout) {
    auto* button = new QPushButton("OK", dialog);
    button->setObjectName("ButtonOK");
    button->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

}  // namespace game

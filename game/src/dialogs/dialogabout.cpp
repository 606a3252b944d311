// dialogabout.cpp -- the About box.
#include "dialogabout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "dialogbuttons.h"
#include "updates.h"

namespace game {

// Every widget is parented to the dialog or to its frame, so Qt deletes them all with the dialog.
// The labels stack centred in a styled frame, and a centred OK row below it accepts the dialog.
TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("FormAbout");
    setWindowTitle("About Tavik");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    PanelAbout = new QFrame(this);
    PanelAbout->setObjectName("PanelAbout");
    PanelAbout->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(PanelAbout);
    // label makes a centred label owned by the frame and adds it to the frame's column in call
    // order. It returns the label so the caller can keep the pointer and restyle it.
    auto label = [this, panel](const char* name, const QString& text) {
        auto* l = new QLabel(text, PanelAbout);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        panel->addWidget(l);
        return l;
    };
    LabelProductName = label("LabelProductName", "Tavik");
    // The name is drawn bold at twice the inherited point size, so a 9-point default becomes 18.
    QFont big = LabelProductName->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    LabelProductName->setFont(big);
    LabelCopyright = label("LabelCopyright", "Copyright \u00A9 Kolbrunn. All rights reserved.");
    LabelCompany = label("LabelCompany", "A game of hidden ranks against the computer.");
    // Left empty here; FormActivate writes the version each time the dialog is shown.
    LabelVersion = label("LabelVersion", "");
    LabelTavikWebsite = label("LabelTavikWebsite", "Tavik Website");
    // The link look is only a blue text colour and a pointing-hand cursor. The click itself is
    // caught by the event filter installed on this label.
    QPalette blue = LabelTavikWebsite->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    LabelTavikWebsite->setPalette(blue);
    LabelTavikWebsite->setCursor(Qt::PointingHandCursor);
    LabelTavikWebsite->installEventFilter(this);
    layout->addWidget(PanelAbout);
    ButtonOK = AddCentredOKButton(this, layout);
}

void TFormAbout::FormActivate() {
    LabelVersion->setText("Version " + QString::fromStdString(GetExeFileVersion()));
}

void TFormAbout::LabelTavikWebsiteClick() { OpenProductWebsite(); }

// The version is filled before the base class shows the dialog, so the first frame already carries
// it.
void TFormAbout::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

// Only a left-button release over the website label opens the site and is consumed. Every other
// event, presses and other buttons included, goes on to QDialog.
bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LabelTavikWebsite && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        LabelTavikWebsiteClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}


}  // namespace game

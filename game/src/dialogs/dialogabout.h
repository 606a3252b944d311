// dialogabout.h -- TFormAbout: the product's name, maker, version and a link to its web site.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace game {

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    void FormActivate();
    void LabelTavikWebsiteClick();

    QFrame* PanelAbout;
    QLabel* LabelProductName;
    QLabel* LabelCopyright;
    QLabel* LabelCompany;
    QLabel* LabelVersion;
    QLabel* LabelTavikWebsite;
    QPushButton* ButtonOK;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};


}  // namespace game

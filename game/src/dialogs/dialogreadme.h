// dialogreadme.h -- TFormReadMe: the Read Me text, shown from Help > Read Me and at the first start.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

namespace game {

// ReadMeText is the text the window shows.
extern const char* const ReadMeText;

class TFormReadMe : public QDialog {
    Q_OBJECT
public:
    explicit TFormReadMe(QWidget* parent = nullptr);

    QPlainTextEdit* MemoReadMe;
    QPushButton* ButtonOK;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace game

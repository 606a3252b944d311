// dialogsavelog.h -- the window TFormSaveLog, which names a log of a finished game.
#pragma once

#include <string>

#include "dialogsavegame.h"

namespace game {

class TFormSaveLog : public TSaveFileForm {
    Q_OBJECT
public:
    explicit TFormSaveLog(QWidget* parent = nullptr);
    ~TFormSaveLog() override;

    void FormActivate() override;
    void ButtonOKClick() override;

    // The caller fills these before the dialog opens; on OK LogPath is the log's full path with ".log".
    std::string LogPath;
    std::string Author;
    std::string Comment;
};

}  // namespace game

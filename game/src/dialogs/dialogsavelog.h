// dialogsavelog.h -- the window TFormSaveLog, which names a log of a finished game.
#pragma once

#include <string>

#include "dialogsavegame.h"

namespace game {

class TGame;

class TFormSaveLog : public TSaveFileForm {
    Q_OBJECT
public:
    TFormSaveLog(QWidget* parent, TGame& game);
    // Game is the game on the main window's board.
    TGame& Game;
    ~TFormSaveLog() override;

    void FormActivate() override;
    void ButtonOKClick() override;

    // The caller fills these before the dialog opens; on OK LogPath is the log's full path with ".log".
    std::string LogPath;
    std::string Author;
    std::string Comment;
};

// SaveGameLogFunction asks for a log's path, author and comment; false when nothing is to be saved.
// It stays empty until the log dialog can ask.
extern bool (*SaveGameLogFunction)(std::string& path, std::string& author, std::string& comment);
// AskForGameLog asks with TFormSaveLog (caption "Save Log", empty name, the given author, empty
// comment) for a log to write; true with the log's full path, author and comment when confirmed.
bool AskForGameLog(std::string& path, std::string& author, std::string& comment);

}  // namespace game

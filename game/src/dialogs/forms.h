// forms.h -- the program's dialog windows, one of each, as the main window holds them.
#pragma once

namespace game {

class TFormAbout;
class TFormDebugConfiguration;
class TFormSaveSetup;
class TFormNewGame;
class TFormOpenGame;
class TFormOptions;
class TFormAutoplayLog;
class TFormSaveGame;
class TFormSaveLog;
class TFormLoadOppSetup;
class TFormLoadAISetup;
class TFormAboutYourGames;
class TFormReadMe;

// TForms is one of each dialog window, held by the main window: made with it and gone with it (null
// before the dialogs are made).
struct TForms {
    TFormAbout* About = nullptr;
    TFormDebugConfiguration* DebugConfiguration = nullptr;
    TFormSaveSetup* SaveSetup = nullptr;
    TFormNewGame* NewGame = nullptr;
    TFormOpenGame* OpenGame = nullptr;
    TFormOptions* Options = nullptr;
    TFormAutoplayLog* AutoplayLog = nullptr;
    TFormSaveGame* SaveGame = nullptr;
    TFormSaveLog* SaveLog = nullptr;
    TFormLoadOppSetup* LoadOppSetup = nullptr;
    TFormLoadAISetup* LoadAISetup = nullptr;
    TFormAboutYourGames* AboutYourGames = nullptr;
    TFormReadMe* ReadMe = nullptr;
};

}  // namespace game

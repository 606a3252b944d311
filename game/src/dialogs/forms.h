// forms.h -- the program's dialog windows: one of each, created with the main window at start and gone
// with it (null before and after).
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

extern TFormAbout* FormAbout;
extern TFormDebugConfiguration* FormDebugConfiguration;
extern TFormSaveSetup* FormSaveSetup;
extern TFormNewGame* FormNewGame;
extern TFormOpenGame* FormOpenGame;
extern TFormOptions* FormOptions;
extern TFormAutoplayLog* FormAutoplayLog;
extern TFormSaveGame* FormSaveGame;
extern TFormSaveLog* FormSaveLog;
extern TFormLoadOppSetup* FormLoadOppSetup;
extern TFormLoadAISetup* FormLoadAISetup;
extern TFormAboutYourGames* FormAboutYourGames;
extern TFormReadMe* FormReadMe;

}  // namespace game

// The English captions of the player's own windows, and their relabelling
// through the message table once at start-up.
#pragma once
#include <string>

namespace mevok {

class TAboutBox;
class TPlayerMenu;
struct TScriptDialogs;

// Passes every caption of the dialogs, the about box and the menu through Msg
// (each keyed by its English caption), and the font name through the key
// "Arial". Run once, after the message table is installed.
void RelabelCaptions(TScriptDialogs& dialogs, TAboutBox& about, TPlayerMenu& menu);

}  // namespace mevok
